#pragma once
// The one store of formatted texts (letter models, notes): texts are kept as Qt rich text.
// A stored text that begins with "{\rtf" (letters and notes of databases brought up from
// older versions) is read by a small RTF reader, so it shows and prints with its
// formatting, and is stored as rich text the next time it is saved.
//
//   qv::richtext::carregar(*editor->document(), cds.value("CONTEUDO_ANOT").toString());
//   cds.setValue("CONTEUDO_ANOT", qv::richtext::paraArmazenar(*editor->document()));
//
// The RTF reader takes paragraphs and their alignment, bold, italic, underline,
// strike-through, the colour and font tables, font sizes, "\'xx" in cp1252 and "\uN";
// pictures, objects and other destinations are skipped.
#include <QString>

class QTextDocument;

namespace qv::richtext {

bool ehRtf(const QString &armazenado);

// Fills `doc` with a stored text: RTF, Qt rich text or plain text.
void carregar(QTextDocument &doc, const QString &armazenado);

// What goes into the database for `doc` (Qt rich text).
QString paraArmazenar(const QTextDocument &doc);

// An RTF text as Qt rich text (HTML).
QString rtfParaHtml(const QString &rtf);

} // namespace qv::richtext
