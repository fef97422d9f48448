#!/usr/bin/env python3
"""Checks the include graph against the module rules of docs/architecture.md.

    tools/check-architecture.py [--root DIR] [--verbose]

Modules and the modules each may include are read from the CMakeLists.txt of
every module folder under src/ (lantern_module(<target> DEPENDS ...), or a
plain add_library with target_link_libraries). The check fails, naming file,
line and rule, when

  - a file includes a header of a module its own does not name in DEPENDS
    (a module that only gathers others, such as lantern_platform, stands for
    the modules it links);
  - a header under some module's internal/ folder is included from outside
    the engine (internal headers of an engine part) or outside its module;
  - SDL, Box2D, an HTTP library (cpp-httplib, curl) or nlohmann-json is
    included outside the folders that may use it;
  - the modules' own dependencies form a cycle;
  - the engine's file pairs (x.h with x.cpp) include each other in a circle
    of more than three pairs, or across engine parts (a system and the
    components it serves may include each other; nothing larger).
Exits 0 when every rule holds, 1 otherwise.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')

# Outside libraries and where they may be included (prefixes of paths from the
# root). nlohmann-json's header list is stricter: see nlohmann_allowed().
LIBRARIES = [
    ('SDL', re.compile(r'^SDL'),
     # Benchmarks time the desktop drawing of whole rooms, so they may use it.
     ['src/platform/backend/sdl/', 'tests/platform/backend/sdl/', 'bench/']),
    ('Box2D', re.compile(r'^box2d/'), ['src/platform/physics/']),
    ('an HTTP library (cpp-httplib, curl)', re.compile(r'^(httplib\.h|curl/)'),
     ['src/platform/backend/http/', 'tests/platform/backend/http/', 'tests/services/',
      'bench/http_bench.cpp', 'bench/services_bench.cpp']),
]
NLOHMANN = re.compile(r'^nlohmann/')
# The translation units that read or write JSON, and the one header that
# names the library for them.
NLOHMANN_HEADER = 'src/platform/json/internal/json_text.h'
NLOHMANN_SOURCES = ['src/platform/json/', 'src/platform/io/', 'src/platform/app/',
                    'src/services/']
NLOHMANN_ANYWHERE = ['app/lantern-save/', 'tests/', 'bench/']


def nlohmann_allowed(path):
    if path == NLOHMANN_HEADER or any(path.startswith(p) for p in NLOHMANN_ANYWHERE):
        return True
    return path.endswith('.cpp') and any(path.startswith(p) for p in NLOHMANN_SOURCES)


class Module:
    def __init__(self, target, folder, depends, has_sources):
        self.target = target
        self.folder = folder  # from the root, e.g. src/platform/scene
        self.depends = depends
        self.has_sources = has_sources


def cmake_calls(text, name):
    """The argument lists of every call of `name` in CMake text."""
    text = re.sub(r'#[^\n]*', '', text)
    out = []
    for m in re.finditer(r'\b' + name + r'\s*\(', text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        out.append(text[m.end():i - 1].split())
    return out


def read_modules(root):
    modules, aliases = {}, {}
    for folder, _, files in os.walk(os.path.join(root, 'src')):
        if 'CMakeLists.txt' not in files:
            continue
        rel = os.path.relpath(folder, root).replace(os.sep, '/')
        text = open(os.path.join(folder, 'CMakeLists.txt')).read()
        has_sources = any(f.endswith('.cpp') for f in os.listdir(folder))
        for args in cmake_calls(text, 'lantern_module'):
            deps, mode = [], None
            for a in args[1:]:
                if a in ('DEPENDS', 'LIBRARIES', 'PRIVATE_LIBRARIES'):
                    mode = a
                elif mode == 'DEPENDS':
                    deps.append(a)
            modules[args[0]] = Module(args[0], rel, deps, has_sources)
        links = defaultdict(list)
        for args in cmake_calls(text, 'target_link_libraries'):
            links[args[0]] += [a for a in args[1:] if a.startswith('lantern_') or
                               a.startswith('engine_')]
        for args in cmake_calls(text, 'add_library'):
            if len(args) >= 3 and args[1] == 'ALIAS':
                aliases[args[0]] = args[2]
            elif args and args[0] not in modules:
                interface = len(args) > 1 and args[1] == 'INTERFACE'
                modules[args[0]] = Module(args[0], rel, links[args[0]],
                                          has_sources and not interface)
    for m in modules.values():
        m.depends = [aliases.get(d, d) for d in m.depends]
    return modules


def allowed_modules(module, modules):
    """The modules `module` may include: itself, what it names, and what the
    gathering modules it names (those without sources of their own) link."""
    out, todo = {module.target}, list(module.depends)
    while todo:
        d = todo.pop()
        if d in out or d not in modules:
            continue
        out.add(d)
        if not modules[d].has_sources:
            todo += modules[d].depends
    return out


def owner_of(path, by_folder):
    """The module a file belongs to: the one of its folder, or of the folder
    its internal/ folder sits in."""
    folder = os.path.dirname(path)
    if folder in by_folder:
        return by_folder[folder]
    if os.path.basename(folder) == 'internal':
        return by_folder.get(os.path.dirname(folder))
    return None


def source_files(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for f in files:
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, '/')


def resolve(root, including, name):
    """A quoted include as a path from the root, or None when it is not ours."""
    for base in ('src', os.path.dirname(including)):
        path = os.path.normpath(os.path.join(base, name)).replace(os.sep, '/')
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def strongly_connected(graph):
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(100000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def check(root, verbose=False):
    problems = []
    modules = read_modules(root)
    by_folder = {m.folder: m for m in modules.values()}

    for m in sorted(modules.values(), key=lambda m: m.folder):
        unknown = [d for d in m.depends if d not in modules]
        if unknown and verbose:
            print(f'note: {m.folder}: DEPENDS names targets that are no module: {unknown}')
    module_graph = {m.target: [d for d in m.depends if d in modules] for m in modules.values()}
    for cycle in strongly_connected(module_graph):
        problems.append('modules depend on each other in a circle: ' + ' -> '.join(cycle))

    pair_graph = defaultdict(set)
    for top in ('src', 'app', 'tests', 'bench'):
        for path in source_files(root, top):
            text = open(os.path.join(root, path), errors='replace').read()
            for m in INCLUDE.finditer(text):
                line = text.count('\n', 0, m.start()) + 1
                where = f'{path}:{line}'
                kind, name = m.group(1), m.group(2)
                if kind == '<':
                    for lib, pattern, places in LIBRARIES:
                        if pattern.match(name) and not any(path.startswith(p) for p in places):
                            problems.append(f'{where}: includes <{name}>: {lib} may only be '
                                            f'included in {", ".join(places)}')
                    if NLOHMANN.match(name) and not nlohmann_allowed(path):
                        problems.append(
                            f'{where}: includes <{name}>: nlohmann-json may only be included by '
                            f'{NLOHMANN_HEADER} and by the sources that read or write JSON '
                            f'(.cpp files in {", ".join(NLOHMANN_SOURCES)})')
                    continue
                target = resolve(root, path, name)
                if not target or not target.startswith('src/'):
                    continue
                to = owner_of(target, by_folder)
                if top == 'src' and to is not None:
                    frm = owner_of(path, by_folder)
                    if frm and target.startswith('src/platform/') and path.startswith(
                            'src/platform/'):
                        a = os.path.splitext(path)[0]
                        b = os.path.splitext(target)[0]
                        if a != b:
                            pair_graph[a].add(b)
                    if frm and to.target not in allowed_modules(frm, modules):
                        problems.append(
                            f'{where}: includes "{name}": module {frm.target} ({frm.folder}) may '
                            f'not include {to.target} ({to.folder}); name it in DEPENDS in '
                            f'{frm.folder}/CMakeLists.txt if it should')
                if '/internal/' in target and top in ('src', 'app'):
                    engine = target.startswith('src/platform/')
                    inside = (path.startswith('src/platform/') if engine else
                              to is not None and owner_of(path, by_folder) is to)
                    if not inside:
                        problems.append(f'{where}: includes "{name}", a header internal to '
                                        f'{"the engine" if engine else to.folder}')

    for comp in strongly_connected(pair_graph):
        parts = {p.split('/')[2] if not p.startswith('src/platform/backend/') else
                 '/'.join(p.split('/')[2:4]) for p in comp}
        if len(comp) > 3 or len(parts) > 1:
            problems.append('engine files include each other in a circle: ' +
                            ', '.join(c[len('src/'):] for c in comp))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..'))
    parser.add_argument('--verbose', action='store_true')
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root), args.verbose)
    for p in problems:
        print(p)
    if problems:
        print(f'check-architecture: {len(problems)} problem(s); see docs/architecture.md')
        return 1
    if args.verbose:
        print('check-architecture: every include follows the module rules')
    return 0


if __name__ == '__main__':
    sys.exit(main())
