#!/usr/bin/env python3
"""Which failed tests failed only because LeakSanitizer's own helper crashed.

The leak check at a sanitized program's exit stops the program's threads from a
helper thread; now and then, on a loaded machine, that helper itself crashes
("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
error") after the program's work is done, and the exit status says failure.
Reads CTest's JUnit output and prints a regular expression of the failed tests
whose output shows that crash, for one more run. Exits 1, printing nothing, if
any failed test's output does not show it: that failure is the test's own.

  tools/leak_check_faults.py JUNIT_FILE
"""

import sys
import xml.etree.ElementTree as ElementTree

SIGNATURE = "LeakSanitizer has encountered a fatal error"
CTEST_REGEX_SPECIALS = set(".[]()*+?^$|\\")


def ctest_escape(name: str) -> str:
    return "".join("\\" + c if c in CTEST_REGEX_SPECIALS else c for c in name)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        suite = ElementTree.parse(sys.argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"leak check faults: cannot read {sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    faulted = []
    for case in suite.iter("testcase"):
        if case.get("status") != "fail" and case.find("failure") is None:
            continue
        output = case.findtext("system-out") or ""
        if SIGNATURE not in output:
            return 1
        faulted.append(case.get("name", ""))
    if not faulted:
        return 1
    print("^(" + "|".join(ctest_escape(name) for name in faulted) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main())
