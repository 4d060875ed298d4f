#!/usr/bin/env python3
"""Groups a target's sources into batches that compile as one unit each.

The build calls this when it is configured (cmake/Sorla.cmake). Sources of one
batch share a translation unit, so two of them must not define the same name
with internal linkage (a helper in an unnamed namespace, a file-level static
or constant, a class or alias defined in the source, a macro), and no file
may name, unqualified, what another file of its batch defines so: the call
could bind to the other file's helper instead of the header's function it
means. Each file goes into the first batch that has room and no such clash,
in path order, so adding a file moves few others. The scan is a light
reading of the source, not a parser: a clash it misses shows as a compile
error naming both definitions, and renaming one of them settles it.

    batch_units.py <size> <list file>   prints "<batch> <path>" lines
"""
import re
import sys

_COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
_RAW_STRING = re.compile(r'R"(\w*)\((.*?)\)\1"', re.S)
_STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
_DIRECTIVE = re.compile(r'^[ \t]*#[^\n]*(?:\\\n[^\n]*)*', re.M)
_DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+(\w+)', re.M)
_IDENT = re.compile(r'[A-Za-z_]\w*')
_MACRO_CALL = re.compile(r'^[A-Z][A-Z0-9_]+$')
_TYPE_HEAD = re.compile(r'^(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)')


def _clean(text):
    text = _COMMENT.sub(' ', text)
    text = _RAW_STRING.sub('""', text)
    text = _STRING.sub('""', text)
    return text


def _declared_name(head):
    """The name a declaration or definition head introduces, or None."""
    head = head.strip()
    while head.startswith('template'):
        depth, i = 0, len('template')
        for i in range(i, len(head)):
            depth += {'<': 1, '>': -1}.get(head[i], 0)
            if depth == 0 and head[i] == '>':
                break
        head = head[i + 1:].strip()
    if not head or head.startswith(('using namespace', 'friend', 'typedef', 'extern', 'return')):
        return None
    head = re.sub(r'^(?:static|inline|constexpr|const|thread_local|\[\[[^\]]*\]\])\s+', '', head)
    found = _TYPE_HEAD.match(head)
    if found:
        return found.group(1)
    found = re.match(r'using\s+(\w+)\s*=', head)
    if found:
        return found.group(1)
    paren, equals = head.find('('), head.find('=')
    if paren != -1 and (equals == -1 or paren < equals):
        words = _IDENT.findall(head[:paren])
        if not words or words[-1] == 'operator' or 'operator' in words:
            return None
        if _MACRO_CALL.match(words[-1]):
            # Q_LOGGING_CATEGORY(name, ...) defines name; other macro calls
            # (TEST, TEST_F, Q_DECLARE_METATYPE) define nothing that clashes.
            if words[-1] == 'Q_LOGGING_CATEGORY':
                args = _IDENT.findall(head[paren:])
                return args[0] if args else None
            return None
        return words[-1]
    cut = min(x for x in (head.find('='), head.find('['), head.find('{'), len(head)) if x != -1)
    words = _IDENT.findall(head[:cut])
    return words[-1] if words else None


def internal_names(text):
    """Names a source defines that another source of its unit must not."""
    text = _clean(text)
    names = set(_DEFINE.findall(text))
    text = _DIRECTIVE.sub(' ', text)
    scopes = []  # 'anon', 'ns' or 'block' per open brace
    start = 0
    for i, c in enumerate(text):
        if c not in '{};':
            continue
        head = text[start:i]
        start = i + 1
        at_file_level = all(s == 'ns' for s in scopes)
        in_anon = bool(scopes) and scopes[-1] == 'anon'
        if c == '}':
            if scopes:
                scopes.pop()
            continue
        if c == '{':
            if re.search(r'\bnamespace\s*$', head):
                scopes.append('anon')
                continue
            if re.search(r'\bnamespace\s+[\w:]+\s*$', head) or re.search(r'extern\s+"[^"]*"\s*$', head):
                scopes.append('ns')
                continue
            scopes.append('block')
        if not (in_anon or at_file_level):
            continue
        stripped = head.strip()
        if not in_anon:
            # At file level only what has internal linkage or a definition
            # that cannot appear twice: statics, constants, classes, aliases.
            if c == '{' and _TYPE_HEAD.match(stripped) and '::' not in stripped.split('{')[0].split(':')[0]:
                pass
            elif re.match(r'(?:static|constexpr)\b', stripped):
                pass
            elif re.match(r'const\b', stripped) and '=' in stripped and '::' not in stripped.split('=')[0]:
                pass
            elif re.match(r'using\s+\w+\s*=', stripped):
                pass
            else:
                continue
        name = _declared_name(stripped)
        if name:
            names.add(name)
    return names


def unqualified_names(text):
    """Identifiers the source names without an object or scope before them."""
    text = _DIRECTIVE.sub(' ', _clean(text))
    names = set()
    for found in _IDENT.finditer(text):
        before = text[max(0, found.start() - 2):found.start()]
        if not before.endswith(('.', '->', '::')):
            names.add(found.group())
    return names


class _Batch:
    def __init__(self):
        self.defined, self.named, self.count = set(), set(), 0

    def takes(self, defined, named, size):
        return self.count < size and not (defined & self.named) and not (self.defined & named)

    def add(self, defined, named):
        self.defined |= defined
        self.named |= named
        self.count += 1


def batches(paths, size):
    """First-fit grouping: [(batch index, path)] in path order."""
    groups = []
    placed = []
    for path in sorted(paths):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        defined = internal_names(text)
        named = unqualified_names(text) | defined
        index = next((i for i, group in enumerate(groups) if group.takes(defined, named, size)), len(groups))
        if index == len(groups):
            groups.append(_Batch())
        groups[index].add(defined, named)
        placed.append((index, path))
    return placed


def main(argv):
    size = int(argv[1])
    with open(argv[2], encoding='utf-8') as f:
        paths = [line.strip() for line in f if line.strip()]
    for index, path in batches(paths, size):
        print(index, path)


if __name__ == '__main__':
    main(sys.argv)
