"""What a build reads from the system, which Debian package each file comes
from, and which packages a list of them brings along. The build's package
test is made of these."""

import os
import re
import shlex
import subprocess
from pathlib import Path

# CTest's dashboard module looks these tools up; the build never runs them.
DASHBOARD_TOOLS = {"BZRCOMMAND", "COVERAGE_COMMAND", "CVSCOMMAND", "GITCOMMAND",
                   "HGCOMMAND", "MEMORYCHECK_COMMAND", "P4COMMAND", "SVNCOMMAND"}


def _depfile_paths(text):
    """The prerequisites of a compiler's dependency file (make syntax)."""
    text = text.replace("\\\n", " ")
    paths = []
    for line in text.splitlines():
        _, sep, rest = line.partition(": ")
        if not sep:
            continue
        # Escaped spaces belong to the name.
        for token in re.split(r"(?<!\\)\s+", rest.strip()):
            if token:
                paths.append(token.replace("\\ ", " "))
    return paths


def _library_by_name(name, compiler):
    for suffix in (".so", ".a"):
        found = subprocess.run([compiler, f"-print-file-name=lib{name}{suffix}"],
                               capture_output=True, text=True).stdout.strip()
        if os.path.isabs(found):
            return found
    return None


def _pkg_config_files(modules):
    """The .pc files pkg-config reads for these modules, required ones too."""
    seen, files, todo = set(), [], list(modules)
    while todo:
        module = todo.pop()
        if module in seen:
            continue
        seen.add(module)
        path = subprocess.run(["pkg-config", "--path", module],
                              capture_output=True, text=True).stdout.strip()
        if path:
            files.append(path)
        for option in ("--print-requires", "--print-requires-private"):
            out = subprocess.run(["pkg-config", option, module],
                                 capture_output=True, text=True).stdout
            todo += [line.split()[0] for line in out.splitlines() if line.strip()]
    return files


def build_inputs(build, source):
    """Every file outside the source and build folders that configuring and
    building `build` read: the compilers' dependency files, the link lines,
    the CMake files read while configuring, CMake's find results and the
    pkg-config files behind its modules."""
    build, source = Path(build).resolve(), Path(source).resolve()
    cache = (build / "CMakeCache.txt").read_text()
    compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache, re.M).group(1)
    paths = []
    for depfile in build.rglob("*.d"):
        paths += _depfile_paths(depfile.read_text(errors="replace"))
    for link in build.rglob("link.txt"):
        for line in link.read_text().splitlines():
            for token in shlex.split(line):
                if token.startswith("-l") and len(token) > 2:
                    found = _library_by_name(token[2:], compiler)
                    paths.append(found or token)
                elif token.startswith("/"):
                    paths.append(token)
    makefile = (build / "CMakeFiles" / "Makefile.cmake").read_text()
    paths += re.findall(r'^\s*"(/[^"]+)"\s*$', makefile, re.M)
    for name, value in re.findall(r"^([^#/\n][^:=\n]*):FILEPATH=(/.*)$", cache, re.M):
        if name not in DASHBOARD_TOOLS:
            paths.append(value)
    modules = []
    for arguments in re.findall(r"^__pkg_config_arguments_\w+:INTERNAL=(.*)$", cache, re.M):
        modules += [a for a in arguments.split(";")
                    if a not in ("REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL",
                                 "NO_CMAKE_PATH", "NO_CMAKE_ENVIRONMENT_PATH")]
    paths += _pkg_config_files(modules)

    inputs = set()
    for path in paths:
        if not path.startswith("/"):
            # A library named by -l that the compiler could not find.
            inputs.add(path)
            continue
        resolved = Path(os.path.normpath(path))
        if not resolved.is_file():
            continue
        real = resolved.resolve()
        if any(p == root or root in p.parents for p in (resolved, real)
               for root in (build, source)):
            continue
        inputs.add(str(resolved))
    return inputs


def _merged_usr_twins(path):
    """Debian 12 merges /bin, /lib... into /usr; packages still list files
    under the old names."""
    p = Path(path)
    twins = [str(p.resolve())]
    parts = p.parts
    if len(parts) > 2 and parts[1] == "usr":
        twins.append(str(Path("/", *parts[2:])))
    else:
        twins.append(str(Path("/usr", *parts[1:])))
    return [t for t in twins if t != path]


def _dpkg_search(paths):
    owners = {}
    paths = sorted(paths)
    for start in range(0, len(paths), 400):
        out = subprocess.run(["dpkg-query", "-S", *paths[start:start + 400]],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.startswith("diversion "):
                continue
            packages, sep, path = line.partition(": /")
            if sep:
                owners.setdefault("/" + path, set()).update(
                    p.strip().split(":")[0] for p in packages.split(","))
    return owners


def owners_of(paths):
    """Maps each absolute path to the packages that ship it (by that name,
    its target or its merged-/usr twin); unowned paths map to nothing."""
    paths = [p for p in paths if p.startswith("/")]
    found = _dpkg_search(paths)
    missing = {p: _merged_usr_twins(p) for p in paths if p not in found}
    twins = _dpkg_search({t for ts in missing.values() for t in ts})
    result = {}
    for path in paths:
        owners = set(found.get(path, ()))
        for twin in missing.get(path, ()):
            owners |= twins.get(twin, set())
        result[path] = owners
    return result


def installed_packages():
    """The installed packages: name -> (essential, provides, depends), the
    last two as Debian relation fields (every architecture's joined)."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Provides}\t"
         "${Depends}, ${Pre-Depends}\n"],
        capture_output=True, text=True, check=True).stdout
    packages = {}
    for line in out.splitlines():
        name, status, essential, provides, depends = line.split("\t")
        if not status.startswith("ii"):
            continue
        was = packages.get(name, (False, "", ""))
        packages[name] = (was[0] or essential == "yes", f"{was[1]}, {provides}",
                          f"{was[2]}, {depends}")
    return packages


def _relation_names(field):
    """A relation field as clauses, each a list of alternative names (version
    and architecture qualifiers dropped)."""
    clauses = []
    for clause in field.split(","):
        names = [re.split(r"[\s(:\[]", alt.strip(), maxsplit=1)[0] for alt in clause.split("|")]
        names = [n for n in names if n]
        if names:
            clauses.append(names)
    return clauses


def closure(wanted, packages):
    """The installed packages that installing `wanted` on a bare system
    brings: the essential ones, `wanted` and their Depends and Pre-Depends,
    recursively. Of alternatives the first installed one counts; a virtual
    name counts as the installed packages that provide it."""
    providers = {}
    for name, (_, provides, _) in packages.items():
        for (virtual, *_) in _relation_names(provides):
            providers.setdefault(virtual, set()).add(name)

    def installed_as(name):
        if name in packages:
            return {name}
        return providers.get(name, set())

    todo = [n for n, (essential, _, _) in packages.items() if essential]
    todo += [n for w in wanted for n in installed_as(w)]
    result = set()
    while todo:
        name = todo.pop()
        if name in result:
            continue
        result.add(name)
        for alternatives in _relation_names(packages[name][2]):
            for alt in alternatives:
                chosen = installed_as(alt)
                if chosen:
                    todo += chosen
                    break
    return result
