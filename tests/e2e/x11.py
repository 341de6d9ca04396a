"""What the end-to-end tests ask of the X server itself, through python-xlib:
closing a window as a window manager does, and which characters the
keyboard map can type without changing it."""

from Xlib import X, display, protocol


def ask_to_close(wid):
    """Sends WM_DELETE_WINDOW to window `wid`, as a window manager does for
    its close box."""
    screen = display.Display()
    try:
        window = screen.create_resource_object("window", int(wid))
        request = protocol.event.ClientMessage(
            window=window, client_type=screen.intern_atom("WM_PROTOCOLS"),
            data=(32, [screen.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(request, event_mask=X.NoEventMask)
        # A round trip: closing right after a flush can lose the request.
        screen.sync()
    finally:
        screen.close()


def keysym_of(char):
    """The keysym X gives a character: Latin-1 keeps its code, anything else
    is 0x01000000 plus the code point."""
    code = ord(char)
    return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 + code


def on_keymap(chars):
    """The characters among `chars` that a key of the current map types,
    with or without Shift, so that typing them changes no mapping."""
    screen = display.Display()
    try:
        found = set()
        for char in set(chars):
            sym = keysym_of(char)
            for keycode, index in screen.keysym_to_keycodes(sym):
                if index <= 1:  # plain or shifted, in the first group
                    found.add(char)
                    break
        return found
    finally:
        screen.close()

