#!/usr/bin/env python3
"""Groups a target's sources into batches that compile as one unit each.

The build calls this when it is configured (cmake/Sorla.cmake). Sources of one
batch share a translation unit, so two of them must not define the same name
with internal linkage: a helper in an unnamed namespace, a file-level static
or constant, a class or alias defined in the source, a macro. Each file goes
into the first batch that has room and none of its names, in path order, so
adding a file moves few others. The scan is a light reading of the source,
not a parser: a clash it misses shows as a compile error naming both
definitions, and renaming one of them settles it.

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


def batches(paths, size):
    """First-fit grouping: [(batch index, path)] in path order."""
    groups = []  # [set of names, count]
    placed = []
    for path in sorted(paths):
        with open(path, encoding='utf-8', errors='replace') as f:
            names = internal_names(f.read())
        for index, group in enumerate(groups):
            if group[1] < size and not (group[0] & names):
                group[0].update(names)
                group[1] += 1
                break
        else:
            groups.append([set(names), 1])
            index = len(groups) - 1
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
