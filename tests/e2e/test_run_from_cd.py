""""Run from CD" starts the program on the medium, wherever the medium is."""

import pytest

from conftest import CAPTION, assert_nothing_installed, wait_for_file


@pytest.mark.parametrize("locale", [{"LANG": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C"}],
                         ids=["utf-8 locale", "c locale"])
def test_run_from_cd_starts_program_from_awkward_path(locale, medium, user, ostrel):
    m = medium(name="CD Medium é 'q'")
    run = ostrel(m, {**user.env, **locale})
    wizard = run.window(CAPTION)

    # By its mnemonic: Next has the focus.
    run.button("Run from CD")
    run.keys(wizard, "alt+r")

    assert run.exit_status() == 0
    marker = wait_for_file(user.marker)
    assert marker.splitlines() == ["argc=0", f"argv0={m / 'bin' / 'probe'}", f"cwd={m.resolve()}"]
    assert set(run.seen) == {CAPTION}, "a message box appeared"
    assert_nothing_installed(user)


def test_program_that_cannot_start_is_named_with_the_systems_reason(medium, user, ostrel):
    m = medium()
    program = m / "bin" / "probe"
    program.chmod(0o644)  # on the medium, but not a program one may run
    run = ostrel(m, user.env)
    wizard = run.window(CAPTION)

    run.button("Run from CD")
    run.keys(wizard, "alt+r")
    box = run.window("Error")
    assert run.message() == (
        "Error", f"The program could not be started.\n{program}: Permission denied")
    run.keys(box, "Return")
    run.gone(box)

    # The wizard stays, and ends as a person ends it.
    assert run.proc.poll() is None
    run.close(wizard)
    assert run.exit_status() == 0
    assert_nothing_installed(user)
