"""What the end-to-end tests ask of the X server itself, through python-xlib:
closing a window as a window manager does, and which characters the
keyboard map can type without changing it."""

from Xlib import X, display, error, protocol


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



def stacking():
    """The managed windows from bottom to top, as the window manager has
    them stacked (_NET_CLIENT_LIST_STACKING)."""
    screen = display.Display()
    try:
        root = screen.screen().root
        prop = root.get_full_property(screen.intern_atom("_NET_CLIENT_LIST_STACKING"),
                                      X.AnyPropertyType)
        return [] if prop is None else [int(w) for w in prop.value]
    finally:
        screen.close()


def input_focus():
    """The window that has the keyboard's focus and the windows it lies in,
    up to the root (XQueryTree)."""
    screen = display.Display()
    try:
        focus = screen.get_input_focus().focus
        if isinstance(focus, int):
            return [focus]
        chain = []
        while focus and int(focus.id) != int(screen.screen().root.id):
            chain.append(int(focus.id))
            focus = focus.query_tree().parent
        return chain
    finally:
        screen.close()


def window_manager_running():
    """Whether a window manager runs: the check window it names on the root
    exists (a manager that quit may leave the property behind)."""
    screen = display.Display()
    try:
        root = screen.screen().root
        prop = root.get_full_property(screen.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                      X.AnyPropertyType)
        if prop is None or len(prop.value) == 0:
            return False
        try:
            screen.create_resource_object("window", int(prop.value[0])).get_geometry()
        except error.BadDrawable:
            return False
        return True
    finally:
        screen.close()


def frame_of(wid):
    """The window's rectangle on the screen (x, y, width, height)."""
    screen = display.Display()
    try:
        window = screen.create_resource_object("window", int(wid))
        geometry = window.get_geometry()
        origin = window.translate_coords(screen.screen().root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height
    finally:
        screen.close()
