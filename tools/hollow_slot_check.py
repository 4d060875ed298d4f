#!/usr/bin/python3
"""Lists the hollow slots, unassigned hooks and unheard notices of the program's
seams and fails on unexplained ones.

Usage: hollow_slot_check.py --root DIR [--allow FILE] [--list]
A seam is an interface declared anywhere in the tree: a class named I<Name>,
any class of an I<Name>.h header, and the extra bases named in EXTRA_SEAMS. A production class (outside tests/, bench/ and tools/) that
derives from a seam, directly or through another such class, and is no
TStandIn, implements it; each of its override methods whose body is empty or
only returns a constant ({}, nullptr, true, 0, a literal, std::nullopt, an
empty Qt value) is a hollow slot, and so is an empty default of a seam (not of
an observer's notices) that the class leaves as it is. Every hollow slot must
stand in the allow list with its reason ("Class::Method  reason", or
"Class::*  reason" for every slot of a class that is hollow by design); a
listed slot that is no longer hollow is a fault too, so the list stays true. Faults print as "path:line:
text" and the exit code is 1 when there is any.

Two more kinds of seam are checked the same way, with rows of their own in the
allow list:
- A hook is a std::function member of a production class. One that is called
  (by the class's own code, by the code of a class holding it as a member, or
  on an object anywhere, "o.OnAlert(", when no method has that name) but that
  no production code assigns (by name: "Name =", its member initialiser, or its
  place in an aggregate initialisation of its class, "THooks{a, b}", also a
  "return {a, b};" of a function of that type) does nothing where the class
  expects a listener:
  "hook Class::Name  reason". A function of the same name declared or defined
  there ("void Run(", "TMenus::Run(") is no call.
- A notice is a virtual method of an observer interface (I<Name>Observer).
  One that production code sends but that no production class hears (overrides)
  is lost: "notice Interface::Name  reason".
A listed hook or notice that is assigned or heard now is a fault too.
"""
import argparse
import os
import re
import sys

from source_tree import source_files

# Seam bases not named I<Name>: the command targets every link and menu reaches,
# and the sources the message variables read.
EXTRA_SEAMS = ("ICommandTargets", "TVariableSources")
SKIPPED_FOLDERS = ("tests", "bench", "tools", "build")
STAND_IN = "TStandIn"

CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(:[^{;]*)?\{")
BASE = re.compile(r"(?:public|protected|private)?\s*(?:virtual\s+)?([\w:]+)(?:<[^>]*>)?")
CONSTANT = re.compile(
    r"^return\s*(?:"
    r"\{\}|nullptr|true|false|-?\d+(?:\.\d*)?[uUlLfF]*|std::nullopt|\"[^\"]*\"|'[^']*'|"
    r"QString\(\)|QStringList\(\)|QByteArray\(\)|QVariant\(\)|QDateTime\(\)|QColor\(\)|"
    r"QStringLiteral\(\"[^\"]*\"\)|QLatin1String\(\"[^\"]*\"\)|"
    r"(?P<made>[\w:]+)(?:\{\}|\(\))|[A-Z]\w*::\w+"
    r")\s*;$")
UNUSED = re.compile(r"^\(void\)[\w,\s()]*;$|^Q_UNUSED\(\w+\);$")


def without_comments(text):
    """Comments and string contents blanked, line breaks kept so lines still count."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            # A string keeps its quotes and its text, so constants are matched
            # on it; its brackets are blanked so they never pair with code's.
            out.append(re.sub(r"[{}()]", "_", text[i:j + 1]))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start, open_char, close_char):
    """Index after the bracket matching the one at start."""
    depth = 0
    brackets = re.compile("[" + re.escape(open_char + close_char) + "]")
    for match in brackets.finditer(text, start):
        depth += 1 if match.group() == open_char else -1
        if depth == 0:
            return match.end()
    return len(text)


def is_constant(statement, types):
    """A return of a literal, an enum value or a value made empty; a call is no constant."""
    match = CONSTANT.match(statement)
    if not match:
        return False
    made = match.group("made")
    if made is None:
        return True
    name = made.split("::")[-1]
    return name in types or re.match(r"Q[A-Z]\w*$", name) is not None


def is_hollow(body, types=()):
    """The text between a function's braces does nothing but return a constant."""
    statements = [s for s in re.split(r"(?<=;)", " ".join(body.split())) if s.strip()]
    statements = [s.strip() for s in statements if not UNUSED.match(s.strip())]
    return not statements or (len(statements) == 1 and is_constant(statements[0], types))


def line_of(text, index):
    return text.count("\n", 0, index) + 1


class Tree:
    def __init__(self, root):
        self.root = root
        self.texts = {}
        for path in source_files(root, skipped=SKIPPED_FOLDERS):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                self.texts[path] = without_comments(f.read())
        # name -> (path, bases, body start, body end)
        self.classes = {}
        for path, text in self.texts.items():
            if not path.endswith(".h"):
                continue
            for match in CLASS.finditer(text):
                bases = []
                if match.group(2):
                    bases = [b.group(1).split("::")[-1] for b in BASE.finditer(match.group(2)[1:])
                             if b.group(1) and b.group(1) not in ("public", "protected", "private", "virtual")]
                start = match.end() - 1
                self.classes.setdefault(match.group(1), (path, bases, start, closing(text, start, "{", "}")))

    def seams(self):
        found = set(EXTRA_SEAMS)
        for name, (path, _, _, _) in self.classes.items():
            if re.match(r"I[A-Z]", name) or re.match(r"I[A-Z]", os.path.basename(path)):
                found.add(name)
        return found

    def ancestors(self, name, seen=None):
        seen = set() if seen is None else seen
        for base in self.classes.get(name, (None, [], 0, 0))[1]:
            if base not in seen:
                seen.add(base)
                self.ancestors(base, seen)
        return seen

    def implementers(self):
        seams = self.seams()
        for name, (path, _, _, _) in sorted(self.classes.items()):
            ancestry = self.ancestors(name)
            if name not in seams and ancestry & seams and STAND_IN not in ancestry:
                yield name

    def overrides(self, name, marked=True):
        """(method, path, line, inline body or None) of each override the class
        declares; with marked False, of each virtual or override it declares."""
        path, _, start, end = self.classes[name]
        text = self.texts[path]
        body = text[start + 1:end - 1]
        # Nested classes are their own; only this class's members count.
        for nested in CLASS.finditer(body):
            inner_end = closing(body, nested.end() - 1, "{", "}")
            body = body[:nested.start()] + " " * (inner_end - nested.start()) + body[inner_end:]
        for match in re.finditer(r"(~?\w+)\s*\(", body):
            close = closing(body, match.end() - 1, "(", ")")
            tail = re.match(r"\s*((?:const|noexcept|&|\s)*)(?:(override|final)\b)?\s*(?:final\s*)?([{;=])", body[close:])
            if not tail:
                continue
            if marked and not tail.group(2):
                continue
            if not marked and not tail.group(2):
                head = body[max(0, body.rfind(";", 0, match.start()), body.rfind("}", 0, match.start()),
                                body.rfind("{", 0, match.start())):match.start()]
                if not re.search(r"\bvirtual\b", head):
                    continue
            inline = None
            if tail.group(3) == "{":
                open_at = close + tail.end() - 1
                inline = body[open_at + 1:closing(body, open_at, "{", "}") - 1]
            yield match.group(1), path, line_of(text, start + 1 + match.start()), inline

    def index_definitions(self):
        """Class::Method -> [(path, line, body)] of every out-of-class definition."""
        self.defined = {}
        pattern = re.compile(r"\b(\w+)::(~?\w+)\s*\(")
        for path, text in self.texts.items():
            if not path.endswith(".cpp"):
                continue
            for match in pattern.finditer(text):
                close = closing(text, match.end() - 1, "(", ")")
                tail = re.match(r"\s*(?:const|noexcept|override|&|\s)*(?:->\s*[\w:<>&*\s]+)?\{", text[close:close + 200])
                if not tail:
                    continue
                open_at = close + tail.end() - 1
                body = text[open_at + 1:closing(text, open_at, "{", "}") - 1]
                self.defined.setdefault(match.group(1) + "::" + match.group(2), []).append(
                    (path, line_of(text, match.start()), body))

    def definitions(self, name, method):
        """(path, line, body) of each out-of-class definition of Class::Method."""
        return self.defined.get(name + "::" + method, [])


def hollow_slots(root, tree=None):
    """{"Class::Method": "path:line"} of every hollow slot of the tree."""
    tree = tree or Tree(root)
    tree.index_definitions()
    types = set(tree.classes)
    seams = tree.seams()
    defaults = {}
    for seam in seams:
        # An observer hears only the notices it needs: its empty defaults are
        # notices left alone, not slots.
        if seam in tree.classes and not seam.endswith("Observer"):
            for method, path, line, inline in tree.overrides(seam, marked=False):
                if inline is not None and is_hollow(inline, ()) and "return" not in inline:
                    defaults.setdefault(seam, []).append((method, f"{path}:{line}"))
    slots = {}
    for name in tree.implementers():
        # An empty default of a seam the class leaves as it is does nothing for
        # it; a default answer (false, none) is the seam's usual answer.
        ancestry = tree.ancestors(name)
        own = {method for cls in [name] + [a for a in ancestry if a in tree.classes and a not in seams]
               for method, _, _, _ in tree.overrides(cls, marked=False)}
        for seam in sorted(ancestry & seams):
            for method, where in defaults.get(seam, []):
                if method not in own:
                    slots.setdefault(f"{name}::{method}", where)
        for method, path, line, inline in tree.overrides(name):
            bodies = [(path, line, inline)] if inline is not None else list(tree.definitions(name, method))
            for where_path, where_line, body in bodies:
                if is_hollow(body, types):
                    slots.setdefault(f"{name}::{method}", f"{where_path}:{where_line}")
    return slots


def class_files(tree):
    """{class: the header that declares it and every source that defines a member of it}."""
    files = {name: {path} for name, (path, _, _, _) in tree.classes.items()}
    member = re.compile(r"\b(\w+)::~?\w+\s*\(")
    for path, text in tree.texts.items():
        if path.endswith(".cpp"):
            for name in set(member.findall(text)):
                if name in files:
                    files[name].add(path)
    return files


def unassigned_hooks(tree):
    """{"Class::Name": "path:line"} of each std::function member its class calls
    that no production code assigns."""
    members = []
    for name, (path, _, start, end) in tree.classes.items():
        text = tree.texts[path]
        for match in re.finditer(r"\bstd::function<", text[start:end]):
            at = start + match.start()
            close = closing(text, start + match.end() - 1, "<", ">")
            tail = re.match(r"\s*(\w+)\s*(;|\{\s*\}?|=(?!=))", text[close:])
            # "std::function<void()> OnConnect, OnDisconnect;" declares each name.
            listed = re.match(r"\s*(\w+(?:\s*,\s*\w+)+)\s*;", text[close:])
            if not tail and not listed:
                continue
            # Only the class's own members, not those of a class nested in it.
            inner = [n for n, (p, _, s, e) in tree.classes.items() if p == path and start < s < at < e]
            if inner:
                continue
            where = f"{path}:{line_of(text, at)}"
            if listed:
                members.extend((name, member.strip(), where, False) for member in listed.group(1).split(","))
                continue
            initialised = tail.group(2).startswith("=") or (tail.group(2).startswith("{") and "}" not in tail.group(2))
            members.append((name, tail.group(1), where, initialised))
    names = {member for _, member, _, _ in members}
    # Every assignment and member initialiser of a hook's name, anywhere.
    assigned = set()
    pattern = re.compile(r"\b(\w+)\s*(=(?!=)|[({]\s*(?:std::move\s*\(\s*)?[\w\[&])")
    for path, text in tree.texts.items():
        for match in pattern.finditer(text):
            name = match.group(1)
            if name not in names:
                continue
            if match.group(2).startswith("="):
                assigned.add(name)
            elif re.match(r"[\s,:]", text[match.start() - 1:match.start()] or " "):
                # "FHook(std::move(hook))" after a constructor's colon or comma.
                before = text[:match.start()].rstrip()
                if before.endswith((",", ":")) and not before.endswith("::"):
                    assigned.add(name)
    assigned |= aggregate_assigned(tree)
    hooks = {}
    own_files = class_files(tree)
    holders = holding_classes(tree)
    methods = method_names(tree)
    for cls, member, where, initialised in members:
        if initialised or member in assigned or f"{cls}::{member}" in assigned:
            continue
        # A class nested in another is called from the outer class's code too,
        # and a bag of hooks from the code of each class that holds one.
        path, _, start, _ = tree.classes[cls]
        files = set(own_files[cls])
        for outer, (outer_path, _, outer_start, outer_end) in tree.classes.items():
            if outer_path == path and outer_start < start < outer_end:
                files |= own_files[outer]
        for holder in holders.get(cls, ()):
            files |= own_files[holder]
        call = re.compile(r"\b" + member + r"\s*\(")
        called = any(is_call(tree.texts[p], m.start()) for p in sorted(files) for m in call.finditer(tree.texts[p]))
        if not called and member not in methods:
            # Called on the object by code of another class ("o.OnAlert(text)"),
            # where no method of that name could be meant instead.
            reached = re.compile(r"(?:\.|->)\s*" + member + r"\s*\(")
            called = any(reached.search(text) for text in tree.texts.values())
        if called:
            hooks[f"{cls}::{member}"] = where
    return hooks


def holding_classes(tree):
    """{class: the classes that have a data member of that class}."""
    held = {}
    for name, (path, _, start, end) in tree.classes.items():
        body = tree.texts[path][start + 1:end - 1]
        for match in re.finditer(r"(?:^|[;{}:])\s*(?:[\w:]+::)?(\w+)\s+\w+\s*(?:;|\{[^{}]*\}\s*;|=[^;]*;)", body):
            if match.group(1) in tree.classes and match.group(1) != name:
                held.setdefault(match.group(1), set()).add(name)
    return held


def method_names(tree):
    """The names that a class of the tree declares as a function."""
    names = set()
    for name, (path, _, start, end) in tree.classes.items():
        for match in re.finditer(r"(?:[\w>*&]\s+|[*&])(~?\w+)\s*\([^;{]*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                                 r"(?:override\s*|final\s*)*(?:;|\{|=\s*0|=\s*default|=\s*delete)",
                                 tree.texts[path][start + 1:end - 1]):
            names.add(match.group(1))
    return names


DECLARING = re.compile(r"(?:[\w*&]|(?<!-)>|::)\s*$")
NOT_TYPES = ("return", "else", "do", "case", "throw", "co_return", "co_await", "and", "or", "not", "new", "delete")


def is_call(text, at):
    """The name at the index is called: not a function declared or defined
    under the same name ("void Run(", "TMenus::Run(")."""
    before = text[max(0, at - 80):at]
    if not DECLARING.search(before):
        return True
    if before.rstrip().endswith("::"):
        return False
    word = re.search(r"(\w+)\s*$", before)
    return word is not None and word.group(1) in NOT_TYPES


def data_members(name, text, start, end):
    """The names of the data members of the class whose braces are at start
    and end, in their order, for its aggregate initialisation; functions,
    types and statics left out. None for a class with a constructor."""
    body = text[start + 1:end - 1]
    if re.search(r"(?<![~\w])" + name + r"\s*\(", body):
        return []
    for nested in CLASS.finditer(body):
        inner_end = closing(body, nested.end() - 1, "{", "}")
        body = body[:nested.start()] + ";" + " " * (inner_end - nested.start() - 1) + body[inner_end:]
    names = []
    for statement in body.split(";"):
        statement = re.sub(r"\b(?:public|protected|private)\s*:", " ", statement).strip()
        if not statement or re.match(r"(?:using|typedef|static|friend|enum|template)\b", statement):
            continue
        plain = statement
        while True:
            reduced = re.sub(r"<[^<>]*>", "", plain)
            if reduced == plain:
                break
            plain = reduced
        plain = re.sub(r"(=|\{).*$", "", plain, flags=re.S).strip()
        if "(" in plain:
            continue
        word = re.search(r"(\w+)\s*(?:\[[^\]]*\])?$", plain)
        if word:
            names.append(word.group(1))
    return names


FUNCTION_HEAD = re.compile(r"^(?:[\w:]+::)?(\w+)\s+[\w:~]+\s*\(", re.M)


def word_before(text, end):
    """The identifier that ends, after blanks, before end, and where it starts."""
    j = end
    while j > 0 and text[j - 1].isspace():
        j -= 1
    k = j
    while k > 0 and (text[k - 1].isalnum() or text[k - 1] == "_"):
        k -= 1
    return text[k:j], k


def aggregate_assigned(tree):
    """{"Class::Member"} of the members that an aggregate initialisation of
    their class ("TPane::THooks{a, b}", "THooks hooks{a, b}") gives, by
    position; a nested class's members also under its outer class's name."""
    hook_types = set()
    for text in tree.texts.values():
        if "std::function<" not in text:
            continue
        for match in CLASS.finditer(text):
            start = match.end() - 1
            if "std::function<" in text[start:closing(text, start, "{", "}")]:
                hook_types.add(match.group(1))
    if not hook_types:
        return set()
    head = re.compile(r"\b(?:class|struct)\s+(?:\w+(?:\s+final)?\s*:[^;{}()]*)?$")
    found = set()
    for text in tree.texts.values():
        for open_at in (m.start() for m in re.finditer(r"\{", text)):
            # "Type{", "Type name{" or "Type name = {" before the brace.
            end = open_at
            candidates = []
            word, start = word_before(text, end)
            if not word and text[:end].rstrip().endswith("="):
                word, start = word_before(text, len(text[:end].rstrip()) - 1)
            for _ in range(2):
                if not word:
                    break
                candidates.append((word, start))
                word, start = word_before(text, start)
            hit = next(((w, at) for w, at in candidates if w in hook_types), None)
            if not hit and candidates and candidates[0][0] == "return":
                # "return {a, b};" gives the hooks of the function's own type.
                heads = list(FUNCTION_HEAD.finditer(text, 0, candidates[0][1]))
                if heads and heads[-1].group(1) in hook_types:
                    hit = (heads[-1].group(1), heads[-1].start(1))
            if not hit or head.search(text[max(0, hit[1] - 300):hit[1]]):
                continue
            qualified = re.search(r"((?:\w+::)*)$", text[max(0, hit[1] - 200):hit[1]]).group(1)
            parts = qualified.split("::")[:-1] + [hit[0]]
            inner = text[open_at + 1:closing(text, open_at, "{", "}") - 1]
            if not inner.strip():
                continue
            depth, given = 0, 1
            for c in inner:
                if c in "([{":
                    depth += 1
                elif c in ")]}":
                    depth -= 1
                elif c == "," and depth == 0:
                    given += 1
            owners = [parts[-1]]
            place = tree.classes.get(parts[-1])
            if len(parts) > 1 and parts[-2] in tree.classes:
                outer_path, _, outer_start, outer_end = tree.classes[parts[-2]]
                outer = tree.texts[outer_path]
                nested = re.compile(r"\b(?:class|struct)\s+" + parts[-1] + r"\b[^;{]*\{").search(outer, outer_start + 1, outer_end)
                if nested:
                    place = (outer_path, None, nested.end() - 1, closing(outer, nested.end() - 1, "{", "}"))
                    owners.append(parts[-2])
            if not place:
                continue
            members = data_members(parts[-1], tree.texts[place[0]], place[2], place[3])
            found.update(f"{owner}::{m}" for owner in owners for m in members[:given])
    return found


def unheard_notices(tree):
    """{"Interface::Notice": "path:line"} of each observer notice production code
    sends that no production observer overrides."""
    notices = {}
    for name in sorted(tree.classes):
        if not re.match(r"I[A-Z]\w*Observer$", name):
            continue
        listeners = [cls for cls in tree.classes if cls != name and name in tree.ancestors(cls)]
        heard = {method for cls in listeners for method, _, _, _ in tree.overrides(cls)}
        for method, path, line, _ in tree.overrides(name, marked=False):
            if method.startswith("~") or method in heard:
                continue
            sent = re.compile(r"(?:\.|->)\s*" + method + r"\s*\(")
            if any(sent.search(text) for text in tree.texts.values()):
                notices[f"{name}::{method}"] = f"{path}:{line}"
    return notices


def read_allow_list(path):
    """{"Class::Method": (line, reason)} of slots, and the same of the "hook" and
    "notice" rows under their kind; a row without a reason is kept with an empty one."""
    rows = {"slot": {}, "hook": {}, "notice": {}}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            kind = "slot"
            first, _, rest = text.partition(" ")
            if first in ("hook", "notice"):
                kind = first
                text = rest.strip()
            slot, _, reason = text.partition(" ")
            rows[kind][slot] = (number, reason.strip())
    return rows


def check(root, allow_path):
    tree = Tree(root)
    slots = hollow_slots(root, tree)
    rows = read_allow_list(allow_path)
    allowed = rows["slot"]
    allow_name = os.path.relpath(allow_path, root) if allow_path.startswith(root) else allow_path
    faults = []
    def covered(slot):
        return slot in allowed or slot.split("::")[0] + "::*" in allowed

    for slot, where in sorted(slots.items()):
        if not covered(slot):
            faults.append(f"{where}: {slot} is empty or answers a constant, and the allow list gives no reason")
    for slot, (number, reason) in sorted(allowed.items(), key=lambda row: row[1][0]):
        whole_class = slot.endswith("::*") and any(s.startswith(slot[:-1]) for s in slots)
        if slot not in slots and not whole_class:
            faults.append(f"{allow_name}:{number}: {slot} is listed but no longer hollow: remove its row")
        elif not reason:
            faults.append(f"{allow_name}:{number}: {slot} is listed without a reason")
    kinds = [("notice", unheard_notices(tree), "is sent but nothing hears it"),
             ("hook", unassigned_hooks(tree), "is called but assigned nowhere")]
    for kind, found, fault in kinds:
        listed = rows[kind]
        for name, where in sorted(found.items()):
            if name not in listed:
                faults.append(f"{where}: {kind} {name} {fault}, and the allow list gives no reason")
        for name, (number, reason) in sorted(listed.items(), key=lambda row: row[1][0]):
            if name not in found:
                faults.append(f"{allow_name}:{number}: {kind} {name} is listed but is no longer one: remove its row")
            elif not reason:
                faults.append(f"{allow_name}:{number}: {kind} {name} is listed without a reason")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--allow", default=None)
    parser.add_argument("--list", action="store_true", help="print every hollow slot, hook and notice and stop")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.list:
        tree = Tree(root)
        for slot, where in sorted(hollow_slots(root, tree).items()):
            print(f"{where}: {slot}")
        for slot, where in sorted(unassigned_hooks(tree).items()):
            print(f"{where}: hook {slot}")
        for slot, where in sorted(unheard_notices(tree).items()):
            print(f"{where}: notice {slot}")
        return 0
    allow = args.allow or os.path.join(os.path.dirname(os.path.abspath(__file__)), "hollow_slots.txt")
    faults = check(root, os.path.abspath(allow))
    for fault in faults:
        print(fault)
    if faults:
        print(f"hollow_slot_check: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
