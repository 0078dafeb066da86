#!/usr/bin/env python3
"""Lists the process-wide mutable state of the simulation and fails on any
that is not on the list below.

The physics, the rules and the match must give the same state for the same
inputs, whoever else runs in the process: a variable at namespace scope, a
static data member or a static local that is not const is state shared by
every world, search and stream of the run. Only the values the game keeps for
the whole run on purpose stay, each named here with why.

    tools/check_statics.py [--list] [PATTERN...]

With --list it prints every such variable it finds, listed or not. The
patterns (paths from the top of the tree, with *) default to the
simulation's own files.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent

# The physics, the rules and the match.
PLACES = ["game/physics/*", "game/rules/*", "game/match/*"]

# (file, name): why the value lives for the whole run.
KEPT = {
    ("game/physics/ObjImages.cpp", "gObjImages"):
        "the level objects' images, installed by the application and the board as the image cache is",
    ("game/match/MatchObjectLinks.cpp", "links"):
        "the stateless object links every match's effects use, installed once for the run",
    ("game/rules/LogicMgr.cpp", "gLastRandomFirstPlayer"):
        "consecutive random first players of a run's duels alternate",
    ("game/rules/LogicMgrStyle.cpp", "gLastStyleX"):
        "style texts awarded at one spot stack, on every board of the run",
    ("game/rules/LogicMgrStyle.cpp", "gLastStyleY"): "as gLastStyleX",
    ("game/rules/LogicMgrStyle.cpp", "gStyleStack"): "as gLastStyleX",
}

WORD = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")


def strip(text):
    """The source without comments, string and character literals, or preprocessor lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            out.append('""')
            i = n if end < 0 else end + len(m.group(1)) + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        elif c == "#" and (i == 0 or text[i - 1] == "\n" or text[:i].rstrip(" \t").endswith("\n")):
            # A directive, with its continued lines.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    j = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                j = k
                break
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def mutable_declared_name(statement):
    """The name a variable declaration declares when it is not const, else None."""
    s = " ".join(statement.split())
    # Only the declarator part before an initialiser counts.
    head = re.split(r"=|\{", s, maxsplit=1)[0].strip()
    words = WORD.findall(head)
    if not words:
        return None
    if words[0] in ("using", "typedef", "namespace", "class", "struct", "union", "enum", "friend",
                    "static_assert", "template", "return", "operator", "concept", "requires"):
        return None
    if "(" in head:
        # A function (or a declaration with parenthesised arguments, which the code does not use).
        return None
    if "constexpr" in words or "consteval" in words:
        return None
    if "const" in words:
        # Const unless the only const sits before a pointer: `const char* x` is a mutable pointer.
        last_const = max(m.start() for m in re.finditer(r"\bconst\b", head))
        last_star = max(head.rfind("*"), head.rfind("&"))
        if last_star < last_const or "&" in head:
            return None
    if "extern" in words:
        return None  # a declaration: the definition is reported
    name = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*(\[[^\]]*\]\s*)*$", head)
    if not name or name.group(1) in ("const", "static", "inline", "thread_local", "mutable"):
        return None
    return name.group(1)


def scan(path):
    """(line, name, kind) of every mutable namespace-scope variable, static member and static local."""
    text = strip(path.read_text())
    found = []
    stack = []  # "ns", "class", "fn", "block", "init" (an initialiser's braces)
    statement_start = 0
    i, n = 0, len(text)

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    def scope():
        for kind in reversed(stack):
            if kind != "init":
                return kind
        return "ns"

    def take(end):
        nonlocal statement_start
        stmt = text[statement_start:end]
        first = len(stmt) - len(stmt.lstrip())
        where = statement_start + first
        statement_start = end + 1
        return stmt.strip(), where

    def consider(stmt, where):
        if not stmt:
            return
        kind = scope()
        s = re.sub(r"^(public|private|protected)\s*:\s*", "", stmt)
        words = WORD.findall(s)
        if kind == "ns":
            name = mutable_declared_name(s)
            if name:
                found.append((line_of(where), name, "namespace scope"))
        elif kind in ("class", "fn", "block"):
            if "static" in words[:3] or "thread_local" in words[:3]:
                name = mutable_declared_name(s)
                if name:
                    found.append((line_of(where), name, "static member" if kind == "class" else "static local"))

    while i < n:
        c = text[i]
        if c == "{":
            before = " ".join(text[statement_start:i].split())
            if stack and stack[-1] == "init":
                stack.append("init")
            elif re.search(r"(^|\s)namespace(\s+[\w:]+)?\s*$", before) or re.search(r'extern\s*""$', before):
                stack.append("ns")
                statement_start = i + 1
            elif re.search(r"(^|\s)(class|struct|union|enum)\b", before) and "(" not in before.split("=")[0] \
                    and "=" not in before:
                stack.append("enum" if re.search(r"(^|\s)enum\b", before) else "class")
                statement_start = i + 1
            elif scope() in ("ns", "class") and re.search(r"(\)|\bconst|\boverride|\bfinal|\bnoexcept|\btry|->\s*[\w:<>,\s\*&]+)\s*$", before) \
                    and not re.search(r"=\s*\[", before):
                # A function body: what it declares is not at namespace scope.
                stack.append("fn")
                statement_start = i + 1
            elif scope() in ("fn", "block") and (before == "" or re.search(r"(\)|\belse|\bdo|\btry|:)\s*$", before)):
                stack.append("block")
                statement_start = i + 1
            else:
                stack.append("init")
        elif c == "}":
            kind = stack.pop() if stack else "ns"
            if kind in ("ns", "class", "fn", "block", "enum"):
                statement_start = i + 1
        elif c == ";":
            if not stack or stack[-1] != "init":
                stmt, where = take(i)
                if not stack or stack[-1] != "enum":
                    consider(stmt, where)
        i += 1
    return found


def main(argv):
    listing = "--list" in argv
    places = [a for a in argv if not a.startswith("--")] or PLACES
    unlisted = []
    for place in places:
        for path in sorted(root.glob(place)):
            if path.suffix not in (".cpp", ".h"):
                continue
            rel = path.relative_to(root).as_posix()
            for line, name, kind in scan(path):
                kept = (rel, name) in KEPT
                if listing:
                    print(f"{rel}:{line}: {name} ({kind}){' kept: ' + KEPT[(rel, name)] if kept else ''}")
                if not kept:
                    unlisted.append(f"{rel}:{line}: {name} ({kind})")
    if unlisted:
        print("Process-wide mutable state in the simulation: make it a member of what owns it,", file=sys.stderr)
        print("or list it in tools/check_statics.py with why it lives for the whole run.", file=sys.stderr)
        for entry in unlisted:
            print("  " + entry, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
