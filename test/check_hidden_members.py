#!/usr/bin/python3
"""Fails on a name in a member function that hides a field of its class.

MSVC's C4458 ("declaration hides class member") fires for the parameters and
locals of every member function, static ones included; clang's -Wshadow-all
and GCC's -Wshadow leave out static member functions. Usage:

  check_hidden_members.py SOURCE... -- COMPILER_ARGUMENT...
"""

import sys

import clang.cindex
from clang.cindex import CursorKind

clang.cindex.Config.set_library_file("libclang-19.so.1")

MEMBER_FUNCTIONS = (
    CursorKind.CXX_METHOD,
    CursorKind.CONSTRUCTOR,
    CursorKind.DESTRUCTOR,
)
NAMES = (CursorKind.PARM_DECL, CursorKind.VAR_DECL)


def field_names(record):
    """Returns the names of the fields of `record` and of its bases."""
    names = set()
    for child in record.get_children():
        if child.kind == CursorKind.FIELD_DECL:
            names.add(child.spelling)
        elif child.kind == CursorKind.CXX_BASE_SPECIFIER:
            base = child.type.get_declaration()
            if base.kind != CursorKind.NO_DECL_FOUND:
                names |= field_names(base.get_definition() or base)
    return names


def hidden_members(function):
    """Yields the parameters and locals of `function` named like a field."""
    fields = field_names(function.semantic_parent)
    for cursor in function.walk_preorder():
        if cursor.kind in NAMES and cursor.spelling in fields:
            yield cursor


def definitions_in(cursor, source):
    """Yields the member function definitions under `cursor` in `source`."""
    for child in cursor.get_children():
        # Only the source's own declarations, not those of what it includes.
        if child.location.file is None or child.location.file.name != source:
            continue
        if child.kind in MEMBER_FUNCTIONS and child.is_definition():
            yield child
        else:
            yield from definitions_in(child, source)


def main(arguments):
    separator = arguments.index("--")
    sources, compiler_arguments = arguments[:separator], arguments[separator + 1:]
    index = clang.cindex.Index.create()
    findings = 0
    for source in sources:
        unit = index.parse(source, args=compiler_arguments)
        for diagnostic in unit.diagnostics:
            if diagnostic.severity >= clang.cindex.Diagnostic.Error:
                print(diagnostic, file=sys.stderr)
                findings += 1
        for function in definitions_in(unit.cursor, source):
            for hidden in hidden_members(function):
                location = hidden.location
                print(f"{location.file.name}:{location.line}:"
                      f"{location.column}: error: declaration of "
                      f"'{hidden.spelling}' hides a member of "
                      f"'{function.semantic_parent.spelling}'",
                      file=sys.stderr)
                findings += 1
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
