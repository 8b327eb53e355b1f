#!/usr/bin/python3
"""Runs clang-tidy (.clang-tidy) over the repository's translation units in
a build's compile_commands.json: those whose source, or a header of the
repository that the build's depfiles say they include, differs from main
(committed or not), or every one with --all, with KEIHI_TIDY=all in the
environment, or when there is no main to compare with. Prints the findings
and exits 1 when there are any; exits 77 (skipped) without clang-tidy.

Usage: scripts/check-tidy.py BUILD_DIR [--all] [-j JOBS]
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)


def changed_against_main():
    """The repository's files that differ from the merge base with main, or
    None when there is no main to compare with."""
    base = git("merge-base", "HEAD", "main")
    if base.returncode != 0:
        return None
    names = git("diff", "--name-only", base.stdout.strip(), "--").stdout.split()
    names += git("ls-files", "--others", "--exclude-standard").stdout.split()
    return {os.path.realpath(os.path.join(ROOT, name)) for name in names}


def depfile_paths(entry):
    """The files a translation unit was compiled from, by its depfile, or
    None when it has not been built."""
    words = shlex.split(entry["command"])
    if "-o" not in words:
        return None
    depfile = os.path.join(entry["directory"], words[words.index("-o") + 1] + ".d")
    try:
        with open(depfile, encoding="utf-8") as f:
            text = f.read().replace("\\\n", " ")
    except OSError:
        return None
    paths = set()
    for word in text.split()[1:]:
        if not word.endswith(":"):
            paths.add(os.path.realpath(os.path.join(entry["directory"], word)))
    return paths


def tidy(build, source):
    result = subprocess.run(["clang-tidy", "-p", build, "--quiet", source],
                            capture_output=True, text=True)
    lines = [line for line in (result.stdout + result.stderr).splitlines()
             if not line.endswith(" warnings generated.") and
             not line.endswith(" warning generated.")]
    return result.returncode, "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    if shutil.which("clang-tidy") is None:
        print("SKIP: clang-tidy is missing (scripts/install-deps.sh test installs it)")
        return 77
    build = os.path.realpath(args.build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f)
                   if os.path.realpath(e["file"]).startswith(ROOT + os.sep) and
                   not os.path.realpath(e["file"]).startswith(build + os.sep)]

    changed = None if args.all or os.environ.get("KEIHI_TIDY") == "all" else changed_against_main()
    if changed is not None and os.path.join(ROOT, ".clang-tidy") in changed:
        changed = None
    if changed is None:
        what = "every translation unit"
        sources = [e["file"] for e in entries]
    else:
        what = "the translation units changed against main"
        sources = []
        for e in entries:
            paths = depfile_paths(e)
            if paths is None or os.path.realpath(e["file"]) in changed or paths & changed:
                sources.append(e["file"])
    sources = sorted(set(sources))

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        for source, (status, output) in zip(sources,
                                            pool.map(lambda s: tidy(build, s), sources)):
            if status != 0:
                failed.append(source)
                print(output)
    print(f"clang-tidy: {len(sources)} of {len(entries)} files checked ({what}), "
          f"{len(failed)} with findings")
    for source in failed:
        print(f"clang-tidy: findings in {os.path.relpath(source, ROOT)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
