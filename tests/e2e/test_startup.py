"""How ostrel starts: an unusable config.xml ends it before any wizard, and
neither the command line nor the kind of grammar changes the wizard."""

import os
import socket
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import CAPTION

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))
from config_bombs import write_bomb  # noqa: E402


class SilentServer:
    """A loopback port that takes connections and never answers, as a grammar
    server behind a network that drops packets looks: a fetch from it hangs."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.sock.setblocking(False)
        self.url = "http://127.0.0.1:%d/" % self.sock.getsockname()[1]

    def contacted(self):
        try:
            self.sock.accept()[0].close()
            return True
        except BlockingIOError:
            return False


def _with_doctype(config, doctype):
    """The fixture's config.xml with its internal grammar replaced."""
    start, end = config.index("<!DOCTYPE"), config.index("]>") + 2
    return config[:start] + doctype + config[end:]


def _values_replaced(old, new):
    return lambda m, server: (m / "config.xml").write_text(
        (m / "config.xml").read_text().replace(old, new))


def _network_grammar(m, server):
    config = (m / "config.xml").read_text()
    (m / "config.xml").write_text(
        _with_doctype(config, '<!DOCTYPE fixture SYSTEM "%ssetup.dtd">' % server.url))


def _bomb(m, server):
    levels = ['<!ENTITY a0 "grows">'] + [
        '<!ENTITY a%d "%s">' % (i, ("&a%d;" % (i - 1)) * 10) for i in range(1, 10)]
    config = (m / "config.xml").read_text()
    (m / "config.xml").write_text(config.replace("]>", "\n".join(levels) + "\n]>").replace(
        "Probe licence text.", "&a9;"))


def _deep(m, server):
    config = (m / "config.xml").read_text()
    config = config.replace("(Caption,", "(Deep?, Caption,").replace(
        "]>", "<!ELEMENT Deep ANY>\n]>")
    depth = 100000
    (m / "config.xml").write_text(config.replace(
        "<Caption>", "<Deep>" * depth + "</Deep>" * depth + "<Caption>"))


def _bomb_of(kind, size):
    return lambda m, server: write_bomb(m / "config.xml", kind, size)


def _fifo(m, server):
    (m / "config.xml").unlink()
    os.mkfifo(m / "config.xml")


FAULTS = {
    "no config.xml": lambda m, server: (m / "config.xml").unlink(),
    "no grammar": None,  # the no_grammar overlay
    "grammar on the network": _network_grammar,
    "config.xml is a FIFO": _fifo,
    "entity expansion bomb": _bomb,
    "elements nested 100,000 deep": _deep,
    # 2.7 GB before, for 256 MiB; refused now before a byte is read.
    "a 64 MiB attribute": _bomb_of("attribute", 64 << 20),
    "a 64 MiB comment": _bomb_of("comment", 64 << 20),
    "2 MiB of licence text": _bomb_of("text", 2 << 20),
    # 10 GB before: refused at the parser's memory bound.
    "an entity expanded 1000 times in an attribute": _bomb_of("entity in attribute", 1 << 20),
    "AppName leaving the destination": _values_replaced(">Probe App<", ">../../x<"),
    "empty AppName": _values_replaced(">Probe App<", "><"),
    "ShortcutPath leaving the menu": _values_replaced(">Probe Vendor/Tools<", ">../../../tmp/x<"),
}


# Each ends at once in the one box and status 255: no wait on the network,
# no growth, no hang, nothing installed anywhere.
@pytest.mark.parametrize("fault", FAULTS)
def test_unusable_config_shows_error_box_and_exits_255(fault, medium, user, ostrel):
    m = medium(overlay="no_grammar" if fault == "no grammar" else None)
    server = SilentServer()
    if FAULTS[fault]:
        FAULTS[fault](m, server)
    run = ostrel(m, user.env)

    box = run.window("Error")
    assert run.message() == ("Error",
                             "Problem encountered loading config.xml\nApplication will now exit.")
    run.keys(box, "Return")

    assert run.exit_status() == 255
    assert set(run.seen) == {"Error"}, "a window other than the error box appeared"
    assert not server.contacted(), "the grammar was fetched from the network"


def _window_class(wid):
    return subprocess.run(["xprop", "-id", wid, "WM_CLASS"], capture_output=True, text=True,
                          check=True).stdout.strip()


# The toolkit's own options are arguments like any other: ignored.
@pytest.mark.parametrize("args, overlay", [
    ([], None),
    (["--help"], None),
    (["-h", "--version", "two words", "--verbose", "/tmp"], None),
    (["--display=:99"], None),
    (["--name=other", "--class=Other", "--g-fatal-warnings", "--gtk-module=absent"], None),
    ([], "schema"),  # the XML Schema example of the publisher's guide
], ids=["dtd", "help", "assorted arguments", "another display", "toolkit options", "xml schema"])
def test_wizard_opens_whatever_the_arguments(args, overlay, medium, user, ostrel):
    m = medium(overlay=overlay)
    caption = "Tern Clock Setup" if overlay == "schema" else CAPTION
    run = ostrel(m, user.env, args)

    wizard = run.window(caption)
    assert _window_class(wizard) == 'WM_CLASS(STRING) = "ostrel", "Ostrel"'
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
    assert set(run.seen) == {caption}


# An unusable config.xml ends the process at once: the exit handlers, which
# an ordinary end runs, are skipped.
@pytest.mark.parametrize("ending", ["unusable config.xml", "wizard cancelled"])
def test_only_an_unusable_config_skips_the_exit_handlers(ending, medium, user, ostrel, tmp_path):
    m = medium(overlay="no_grammar" if ending == "unusable config.xml" else None)
    marker = tmp_path / "exit handlers ran"
    env = {**user.env, "LD_PRELOAD": os.environ["OSTREL_EXIT_MARKER_LIB"],
           "OSTREL_EXIT_MARKER": str(marker)}
    run = ostrel(m, env)

    if ending == "unusable config.xml":
        run.keys(run.window("Error"), "Return")
        assert run.exit_status() == 255
        assert not marker.exists()
    else:
        run.keys(run.window(CAPTION), "Escape")
        assert run.exit_status() == 0
        assert marker.exists()


def test_missing_picture_is_reported_once_the_wizard_shows(medium, user, ostrel):
    m = medium()
    (m / "installer.jpg").unlink()
    run = ostrel(m, user.env)

    wizard = run.window(CAPTION)
    report = run.window("Ostrel Error")  # the framework's log window
    run.keys(report, "Return")
    run.gone(report)
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
    assert run.seen == [CAPTION, "Ostrel Error"]


@pytest.mark.parametrize("locale", [{"LANG": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C"}],
                         ids=["utf-8 locale", "c locale"])
def test_configured_texts_keep_every_character(locale, medium, user, ostrel):
    caption, welcome = "Próbe Setup – ✓ 東京", "Wïllkommen, “probe” 👋\nsecond line"
    m = medium()
    config = (m / "config.xml").read_text(encoding="utf-8")
    config = config.replace(CAPTION, caption).replace("Welcome to the probe.", welcome)
    (m / "config.xml").write_text(config, encoding="utf-8")
    run = ostrel(m, {**user.env, **locale})

    wizard = run.window(caption)
    run.button("Run from CD")
    assert welcome in run.labels()
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
