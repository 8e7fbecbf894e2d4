#!/usr/bin/env python3
"""The help documents quote only what the program shows.

Every text a document puts in 「…」 is a caption, menu text or message of the program: it
must occur in one string literal of the program's sources (C, C++ and the example add-in's
descriptor), read as the user sees it: access keys such as "(&O)" taken out or shown as
"(O)", a lone "&" taken out and "&&" read as "&", and a message's line breaks either kept
(each line on its own) or dropped (the lines read on). The parts of a message that the
program fills in (a number, a name) stand in <var> in the document; each fixed part
between them must then occur in a literal. A few quoted texts are no captions at all;
they are listed below, and each must still be quoted somewhere.

usage: quoted_texts.py SOURCE_FOLDER
"""
import html
import pathlib
import re
import sys

# Quoted texts that are not the program's own: single characters a page names as such.
NOT_CAPTIONS = {'"', '.', '…'}

# The folders whose sources make the program and its example add-in.
SOURCE_FOLDERS = ('app', 'core', 'mainwindow', 'dialogs', 'help', 'graph', 'addins', 'platform',
                  'model', 'examples/addins')
SOURCE_SUFFIXES = {'.c', '.cpp', '.h', '.addin'}
DOCUMENT_FOLDER = 'help/documents'

ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', '0': '\0', '\\': '\\', '"': '"', "'": "'", '?': '?'}
RAW_OPENING = re.compile(r'(?:u8|u|U|L)?R"([^(\s"\\]*)\(')


def literals(code):
    """The string literals of C or C++ code, comments skipped, adjacent literals joined."""
    found = []
    joinable = False  # nothing but blanks and comments since the last literal
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith('//', i):
            end = code.find('\n', i)
            i = n if end < 0 else end
            continue
        if code.startswith('/*', i):
            end = code.find('*/', i + 2)
            i = n if end < 0 else end + 2
            continue
        raw = RAW_OPENING.match(code, i)
        if raw and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == '_')):
            end = code.find(')' + raw.group(1) + '"', raw.end())
            end = n if end < 0 else end
            text = code[raw.end():end]
            i = end + len(raw.group(1)) + 2
        elif c == '"':
            text, i = cooked(code, i + 1)
        elif c == "'":
            # A character literal is skipped whole, so that '"' opens no string.
            i += 1
            while i < n and code[i] != "'":
                i += 2 if code[i] == '\\' else 1
            i += 1
            joinable = False
            continue
        else:
            joinable = joinable and c.isspace()
            i += 1
            continue
        if joinable:
            found[-1] += text
        else:
            found.append(text)
        joinable = True
    return found


def cooked(code, i):
    """The text of an ordinary literal that begins at i, and the index after its closing quote."""
    text = []
    while i < len(code) and code[i] != '"':
        if code[i] == '\\' and i + 1 < len(code):
            hexadecimal = re.match(r'x([0-9A-Fa-f]+)', code[i + 1:i + 10])
            if hexadecimal:
                text.append(chr(int(hexadecimal.group(1), 16)))
                i += 1 + hexadecimal.end()
            else:
                text.append(ESCAPES.get(code[i + 1], code[i + 1]))
                i += 2
            continue
        text.append(code[i])
        i += 1
    return ''.join(text), i + 1


def shown_forms(literal):
    """The literal as written, and as a label or menu shows it, with and without its key letter."""
    without_keys = re.sub(r'&(.)', r'\1', re.sub(r'\(&[^)]\)', '', literal))
    key_letters = re.sub(r'&(.)', r'\1', re.sub(r'\(&([^)])\)', r'(\1)', literal))
    return {literal, without_keys, key_letters}


def program_texts(source_folder):
    """Every literal in its shown forms: whole with its line breaks dropped, and line by line."""
    texts = set()
    for folder in SOURCE_FOLDERS:
        for path in sorted((source_folder / folder).rglob('*')):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            for literal in literals(path.read_text(encoding='utf-8')):
                for shown in shown_forms(literal):
                    lines = re.split(r'\r?\n', shown)
                    texts.add(''.join(lines))
                    texts.update(line for line in lines if line)
    return texts


def quotations(document):
    """Each 「…」 of a document's text: the whole as it reads, and its fixed parts."""
    body = re.sub(r'<!--.*?-->', '', document, flags=re.S)
    # A part the program fills in becomes a mark that no text holds.
    body = re.sub(r'<var>.*?</var>', '\0', body, flags=re.S)
    text = html.unescape(re.sub(r'<[^>]*>', '', body))
    for match in re.finditer(r'「([^「」]*)」', text):
        yield match.group(1).replace('\0', '…'), [part for part in match.group(1).split('\0') if part]


def main():
    source_folder = pathlib.Path(sys.argv[1])
    documents = sorted((source_folder / DOCUMENT_FOLDER).glob('*.htm'))
    if not documents:
        print(f'no documents in {source_folder / DOCUMENT_FOLDER}')
        return 1
    # One text to search in; no fixed part holds the separator.
    held = '\0'.join(sorted(program_texts(source_folder)))
    failures = 0
    unused = set(NOT_CAPTIONS)
    for document in documents:
        for whole, parts in quotations(document.read_text(encoding='utf-8')):
            if whole in NOT_CAPTIONS:
                unused.discard(whole)
                continue
            missing = [part for part in parts if part not in held]
            if missing or not parts:
                failures += 1
                print(f'{document.name}: 「{whole}」: the program holds no text '
                      + ' / '.join(f'"{part}"' for part in missing or [whole]))
    for text in sorted(unused):
        failures += 1
        print(f'「{text}」 is listed as no caption but no document quotes it')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
