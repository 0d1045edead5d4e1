#!/usr/bin/env python3
"""The symbols that the headers under INCLUDE_DIR/tessak/ oblige the libraries to define, as
clang sees them: the mangled names of the functions and variables they declare that no header
defines (not inline, constexpr, defaulted, deleted, pure, of a template, of internal linkage),
one a line, sorted.

    declared_symbols.py CLANGXX INCLUDE_DIR

The headers are compiled together, as one translation unit, with clang's JSON dump of the
syntax tree. The dump is hundreds of megabytes, nearly all of it the standard library, so it is
read as a stream: each top-level declaration is parsed only when it lies in one of our headers.
The dump names a location's file only where it differs from the location printed before, so the
reader follows that file through the whole stream.
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

FILE_LINE = re.compile(r'^\s*"file": "(.*)",?$')
INCLUDED_FROM_LINE = re.compile(r'^\s*"includedFrom": \{')
# Top-level declarations are the elements of the translation unit's "inner" array.
TOP_OPEN = '    {'
TOP_CLOSE = ('    }', '    },')

FUNCTIONS = {'FunctionDecl', 'CXXMethodDecl', 'CXXConstructorDecl', 'CXXDestructorDecl',
             'CXXConversionDecl'}
# Nothing inside these is a symbol of the libraries' own.
TEMPLATES = {'ClassTemplateDecl', 'ClassTemplatePartialSpecializationDecl',
             'ClassTemplateSpecializationDecl', 'FunctionTemplateDecl', 'VarTemplateDecl',
             'TypeAliasTemplateDecl'}
BODIES = {'CompoundStmt', 'CXXTryStmt'}


class Reader:
    def __init__(self, ours):
        self.ours = ours
        self.file = ''
        self.declared = set()
        self.defined = set()

    def is_ours(self, name):
        return name.startswith(self.ours)

    # Follows the file through every location of a part of the dump, in the order printed.
    def follow(self, value, key=None):
        if isinstance(value, dict):
            if key != 'includedFrom' and isinstance(value.get('file'), str):
                self.file = value['file']
            for k, v in value.items():
                self.follow(v, k)
        elif isinstance(value, list):
            for v in value:
                self.follow(v, key)

    def node(self, decl, inside_record=False):
        kind = decl.get('kind', '')
        if kind in TEMPLATES or (kind == 'NamespaceDecl' and 'name' not in decl):
            self.follow(decl)
            return
        here = None
        for k, v in decl.items():
            if k != 'inner':
                self.follow(v, k)
                if k == 'loc':
                    here = self.file
        if here is None:
            here = self.file
        if self.is_ours(here) and not decl.get('isImplicit'):
            if kind in FUNCTIONS:
                self.function(decl, kind)
            elif kind == 'VarDecl':
                self.variable(decl, inside_record)
        for child in decl.get('inner', []):
            if child.get('kind') in BODIES or kind in FUNCTIONS or kind == 'VarDecl':
                self.follow(child)
            else:
                self.node(child, kind == 'CXXRecordDecl')

    def function(self, decl, kind):
        name = decl.get('mangledName')
        if not name:
            return
        body = any(c.get('kind') in BODIES for c in decl.get('inner', []) if isinstance(c, dict))
        if (body or decl.get('inline') or decl.get('constexpr') or decl.get('consteval') or
                decl.get('explicitlyDefaulted') or decl.get('explicitlyDeleted')):
            self.defined.add(name)
        elif decl.get('pure'):
            return
        elif kind == 'FunctionDecl' and decl.get('storageClass') == 'static':
            return
        else:
            self.declared.add(name)

    def variable(self, decl, inside_record):
        name = decl.get('mangledName')
        storage = decl.get('storageClass')
        if not name or decl.get('inline') or decl.get('constexpr'):
            return
        if 'init' in decl:
            self.defined.add(name)
        elif (inside_record and storage == 'static') or (not inside_record and storage == 'extern'):
            self.declared.add(name)

    def chunk(self, lines):
        start = self.file
        relevant = self.is_ours(start)
        skip_next = False
        for line in lines:
            if INCLUDED_FROM_LINE.match(line):
                skip_next = True
                continue
            m = FILE_LINE.match(line)
            if m:
                if skip_next:
                    skip_next = False
                    continue
                self.file = m.group(1)
                relevant = relevant or self.is_ours(self.file)
        if relevant:
            end = self.file
            self.file = start
            self.node(json.loads(''.join(lines).rstrip().rstrip(',')))
            self.file = end


def main():
    clang, include_dir = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    headers = sorted((include_dir / 'tessak').rglob('*.h'))
    with tempfile.NamedTemporaryFile('w', suffix='.cpp') as unit:
        unit.writelines(f'#include "{h.relative_to(include_dir)}"\n' for h in headers)
        unit.flush()
        dump = subprocess.Popen(
            [clang, '-std=c++20', '-fsyntax-only', '-Xclang', '-ast-dump=json',
             f'-I{include_dir}', unit.name], stdout=subprocess.PIPE, text=True)
        reader = Reader(f'{include_dir}/tessak/')
        lines = None
        for line in dump.stdout:
            if lines is None:
                if line.rstrip('\n') == TOP_OPEN:
                    lines = [line]
                continue
            lines.append(line)
            if line.rstrip('\n') in TOP_CLOSE:
                reader.chunk(lines)
                lines = None
        if dump.wait() != 0:
            sys.exit(f'{clang} could not compile the headers under {include_dir}')
    # A dump laid out otherwise than this reader expects would otherwise pass for headers that
    # declare nothing.
    if not reader.declared:
        sys.exit(f'found no declarations in the dump of the headers under {include_dir}')
    for name in sorted(reader.declared - reader.defined):
        print(name)


if __name__ == '__main__':
    main()
