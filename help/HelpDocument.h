// The text of HTML help documents: reading and decoding a document, its title, its
// excerpt, character references and the word test. Free of widgets.
//
// The routines do not parse HTML: everything from a "<" to the next ">" is markup. They
// scan forward once, so their time grows linearly with the document and the word, whatever
// either holds (and the excerpt's with its limit). A line break is CR LF or a lone LF, so that documents written here read
// like those written on Windows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace HelpDocument {

// At most this many bytes of a document are read; a larger document is taken as cut there.
constexpr qsizetype kMaxDocumentBytes = qsizetype(16) << 20;
// An excerpt keeps at most this many characters: far more than the list can show.
constexpr qsizetype kMaxExcerptChars = 4096;
// A title keeps at most this many characters, the last an ellipsis when it was cut.
constexpr qsizetype kMaxTitleChars = 1024;

// The bytes of a regular file inside folder's tree (the help folder), at most
// kMaxDocumentBytes (the head of a larger one); empty for anything else (a folder, a FIFO,
// a device, a file the links in path lead out of the tree at the time it is read) and for
// a file that cannot be read. Never blocks on a FIFO.
QByteArray ReadBytes(const QString &path, const QString &folder);

// The text of a document's bytes: UTF-8 after a UTF-8 byte-order mark; else the charset
// a declaration in the first kilobyte names (one the program cannot decode counts as
// none); else UTF-8 when the bytes are valid UTF-8 holding some non-ASCII character (in
// bytes of kMaxDocumentBytes, the head of a longer document, a character cut by the end
// still counts as valid); else CP932.
QString Decode(QByteArrayView bytes);

// Decode(ReadBytes(path, folder)).
QString ReadDocument(const QString &path, const QString &folder);

// The document's title: the trimmed text between the first "<TITLE>" and the next
// "</TITLE>" (tags in any letter case, no attributes; "" without a closing tag); without a
// title tag, the last non-blank run of text that stands before a "<" (a line break right
// after a ">" is not part of a run). "" when none. Kept to kMaxTitleChars characters.
QString GetTitle(QStringView text);

// "<抜粋>", CR LF and the plain text of the document's first runs outside markup (runs
// that begin with a line break skipped), gathered until it is longer than limit; line breaks,
// tabs and ideographic spaces become blanks, blank runs one blank, then trimmed and with
// character references stripped. Kept to kMaxExcerptChars characters.
QString GetExcerpt(QStringView text, int32_t limit);

// The text with each run from an "&" to the next ";" replaced by one blank.
QString StripEntities(QStringView text);

// True when word occurs in text, in any letter case, at a place that a ">" stands
// between the last "<" before it and the match itself. False for an empty word.
bool FileContainsWord(QStringView word, QStringView text);

// A quick test on a document's bytes before they are decoded: False only when
// FileContainsWord(word, Decode(bytes)) is certainly False.
bool MayContainWord(QStringView word, QByteArrayView bytes);

// The text without blanks (U+0020 only) at either end.
QStringView TrimBlanks(QStringView text);

// Upper case one UTF-16 unit at a time, so every position stays where it was ("ß" stays
// "ß"; surrogates are kept).
QString UpperUnits(QStringView text);

} // namespace HelpDocument
