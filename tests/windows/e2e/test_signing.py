"""scripts/sign-windows signs ostrel.exe with a publisher's Authenticode
certificate: here a throwaway self-signed one made for the test. The
signature verifies, covers the whole program, the password never appears on
a command line, and the signed program still installs under Wine."""

import os
import shutil
import stat
import subprocess
from pathlib import Path

import pytest

from conftest import APP, CAPTION, EXE, to_destination_page, windows_path

ROOT = Path(os.environ.get("OSTREL_ROOT", Path(__file__).parents[3]))
SIGN = ROOT / "scripts" / "sign-windows"
PASSWORD = "throwaway pass phrase 7"


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """A code-signing certificate, its key in a PKCS#12 file under PASSWORD,
    and the certificate alone as the trust anchor for verifying."""
    folder = tmp_path_factory.mktemp("certificate")
    (folder / "password").write_text(PASSWORD)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Throwaway Test Publisher", "-keyout", folder / "key.pem",
                    "-out", folder / "cert.pem", "-addext", "extendedKeyUsage=codeSigning",
                    "-addext", "keyUsage=digitalSignature"], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", folder / "key.pem",
                    "-in", folder / "cert.pem", "-out", folder / "publisher.p12",
                    "-passout", f"file:{folder / 'password'}"], check=True, capture_output=True)
    return folder


@pytest.fixture
def recorded_signer(tmp_path):
    """osslsigncode on PATH behind a wrapper that records every argument it
    is given, then runs the real one."""
    real = shutil.which("osslsigncode")
    assert real, "osslsigncode is missing (scripts/setup installs it)"
    folder = tmp_path / "path"
    folder.mkdir()
    log = tmp_path / "arguments"
    wrapper = folder / "osslsigncode"
    wrapper.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >>"{log}"\nexec "{real}" "$@"\n')
    wrapper.chmod(wrapper.stat().st_mode | stat.S_IXUSR)
    return folder, log


def sign(program, certificate, path_folder, password_by):
    env = {k: v for k, v in os.environ.items() if not k.startswith("OSTREL_SIGN_")}
    env["PATH"] = f"{path_folder}:{env['PATH']}"
    env["OSTREL_SIGN_PKCS12"] = str(certificate / "publisher.p12")
    if password_by == "file":
        env["OSTREL_SIGN_PASSWORD_FILE"] = str(certificate / "password")
    else:
        env["OSTREL_SIGN_PASSWORD"] = PASSWORD
    return subprocess.run([SIGN, program], env=env, capture_output=True, text=True, timeout=120)


def verify(program, certificate):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", certificate / "cert.pem",
                           "-in", program], capture_output=True, text=True, timeout=120)


@pytest.mark.parametrize("password_by", ["file", "environment"])
def test_signature_verifies_and_covers_the_whole_program(password_by, certificate,
                                                         recorded_signer, tmp_path):
    program = tmp_path / "ostrel.exe"
    shutil.copy(EXE, program)
    unsigned = program.read_bytes()
    path_folder, log = recorded_signer
    done = sign(program, certificate, path_folder, password_by)
    assert done.returncode == 0, done.stderr
    assert PASSWORD not in log.read_text(), "the password was on a command line"
    assert "sha256" in log.read_text().split()

    checked = verify(program, certificate)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert "Signature verification: ok" in checked.stdout
    assert "/CN=Throwaway Test Publisher" in checked.stdout
    assert "Message digest algorithm  : SHA256" in checked.stdout

    # Any changed byte of the program, at its start, middle or end, breaks
    # the signature.
    signed = program.read_bytes()
    assert len(signed) > len(unsigned)
    for offset in (0x200, len(unsigned) // 2, len(unsigned) - 1):
        changed = bytearray(signed)
        changed[offset] ^= 0x01
        broken = tmp_path / "changed.exe"
        broken.write_bytes(bytes(changed))
        assert verify(broken, certificate).returncode != 0, f"byte {offset:#x} not covered"


def test_a_wrong_password_leaves_the_program_unsigned(certificate, recorded_signer, tmp_path):
    program = tmp_path / "ostrel.exe"
    shutil.copy(EXE, program)
    (certificate / "wrong").write_text("not the password")
    path_folder, _ = recorded_signer
    env = {k: v for k, v in os.environ.items() if not k.startswith("OSTREL_SIGN_")}
    env.update(PATH=f"{path_folder}:{env['PATH']}",
               OSTREL_SIGN_PKCS12=str(certificate / "publisher.p12"),
               OSTREL_SIGN_PASSWORD_FILE=str(certificate / "wrong"))
    done = subprocess.run([SIGN, program], env=env, capture_output=True, text=True, timeout=120)
    assert done.returncode != 0
    assert program.read_bytes() == Path(EXE).read_bytes()
    assert not [p for p in tmp_path.iterdir() if p.name.startswith(".ostrel.exe")]


def test_the_signed_program_still_installs(certificate, recorded_signer, medium, menus, ostrel,
                                           tmp_path):
    program = tmp_path / "signed" / "ostrel.exe"
    program.parent.mkdir()
    shutil.copy(EXE, program)
    assert sign(program, certificate, recorded_signer[0], "file").returncode == 0
    destination = tmp_path / "destination"
    destination.mkdir()
    run = ostrel(medium(), exe=str(program))
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type_into(wizard, "Edit", windows_path(destination))
    run.press(wizard, "Finish")
    box = run.window(CAPTION, exclude={wizard.hwnd})
    assert "The installation has been successfully completed." in "\n".join(box.texts())
    run.press(box, "OK")
    assert run.exit_status() == 0
    assert (destination / APP / "bin" / "probe.exe").is_file()
