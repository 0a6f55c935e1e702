/*
 * Writes small PDF files as raw bytes. pages builds the catalogue, the page tree, one font, and a
 * page and content stream for each text, then hands them to assemble. assemble numbers the objects
 * from 1, records the byte offset of each, and appends the cross-reference table and trailer that
 * point back at them. locked goes through assemble as well, with an encryption dictionary named in
 * the trailer. damaged writes only a header followed by filler.
 */
#include "support/HandWrittenPdf.h"

namespace HandWrittenPdf {

namespace {

QByteArray number(qreal value)
{
    // Fixed notation with two decimals, so 595 gives "595.00" and never takes an exponent form.
    return QByteArray::number(value, 'f', 2);
}

// The file around its objects (numbered from 1 in order): header, objects, cross-reference table,
// trailer with the extra entries.
QByteArray assemble(const QList<QByteArray> &objects, const QByteArray &trailerExtra = {})
{
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is the byte where that object's "N 0 obj" header starts, and the
        // cross-reference entries must give it exactly.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list, so the table has one entry more than there are
    // objects: with 3 objects it opens "0 4".
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: a 10-digit zero-padded offset, a space, the generation, a
    // space, the in-use flag, and the two-byte line end.
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R" + trailerExtra +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray escaped(const QString &text)
{
    // toLatin1 turns characters outside Latin-1 into '?', which is why texts are limited to ASCII.
    QByteArray bytes = text.toLatin1();
    // The backslash is escaped first, so the backslashes added before parentheses are not doubled
    // again.
    bytes.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return bytes;
}

} // namespace

QByteArray pages(const QStringList &texts, const QSizeF &size)
{
    // 1 catalogue, 2 page tree, 3 font, then a page and its content for each text.
    const qsizetype count = texts.size();
    QByteArray kids;
    // Page i is object 4 + 2i and its content stream is object 5 + 2i. For two texts the kids are
    // "4 0 R 6 0 R" and the streams are objects 5 and 7.
    for (qsizetype i = 0; i < count; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
    // PDF measures y from the bottom of the page. On A4 with a 24-point font this gives 842 − 48 −
    // 17.28 = 776.72, which puts the tops of the capitals kTextTop below the page's top edge.
    const qreal baseline = size.height() - kTextTop - kFontSize * 0.72; // cap height of Helvetica
    for (qsizetype i = 0; i < count; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(size.width()) + " " +
                       number(size.height()) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>";
        const QByteArray stream = "BT /F1 " + number(kFontSize) + " Tf " + number(kTextLeft) + " " +
                                  number(baseline) + " Td (" + escaped(texts.at(i)) + ") Tj ET";
        // Length is the byte count of the stream text alone, taken before the line breaks around
        // it are added.
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
                       "\nendstream";
    }
    return assemble(objects);
}

QByteArray numberedPages(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QStringLiteral("Page %1").arg(i);
    return pages(texts);
}

QByteArray locked()
{
    // The standard security handler: the empty user password does not match the stored check value, so
    // a reader must ask for the password.
    const QByteArray check = QByteArray(32, '\x5a').toHex();
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + check + "> /U <" + check + "> /P -4 >>"};
    // The trailer names object 4 as the encryption dictionary, and the standard handler also needs
    // the file ID when it derives its key.
    return assemble(objects, " /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
                             "<0123456789abcdef0123456789abcdef>]");
}

QByteArray damaged()
{
    QByteArray bytes = "%PDF-1.4\n";
    // The filler is '!' plus (i × 37) mod 90, giving printable characters up to 'z' with no object
    // syntax after the header.
    for (int i = 0; i < 4096; ++i)
        bytes += char('!' + (i * 37) % 90);
    return bytes;
}

} // namespace HandWrittenPdf
