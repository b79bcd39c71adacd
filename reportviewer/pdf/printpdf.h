#pragma once
// A small PDF 1.4 writer: one picture per page, stored as a JPEG image object, plus the
// 14 standard Type1 fonts and the usual document objects. The whole file is built in
// memory and written once by EndDocument.
//
// Object numbers for P pages (one picture each): 1 information; 2k/2k+1 content and
// length of page k; 2P+2 outlines; 2P+3..2P+16 fonts; 2P+17 page tree; 2P+18 resources;
// then the pictures, the pages and the catalog.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

namespace qv::pdf {

class TPrintPDF
{
public:
    QString FileName;
    QString TITLE;
    QString Author, Creator, Keywords, Subject, Producer;
    int PageWidth = 612;   // points; applies to pages whose size was not set on their own
    int PageHeight = 792;
    int PageNumber = 0;    // pages begun so far

    void BeginDocument();
    // Places `bitmap` with its top-left corner x points from the left and y points from
    // the top of the current page, scaled from screen pixels (dpiX/dpiY) as the classic
    // writer does.
    void DrawBitmap(int x, int y, const QImage &bitmap, double dpiX = 96, double dpiY = 96);
    // Places `bitmap` into the box (x, y, w, h) in points, top-left origin.
    void DrawBitmapSized(double x, double y, double w, double h, const QImage &bitmap);
    // Gives the current page its own size in points (a report may mix A4 portrait and
    // landscape pages); pages without one use PageWidth x PageHeight.
    void SetCurrentPageSize(double widthPt, double heightPt);
    void NewPage();
    // Writes the file. Throws std::runtime_error when it cannot be written.
    void EndDocument();

    // The finished document (valid after EndDocument).
    const QByteArray &output() const { return m_out; }

    // PDF text string for the information dictionary: a literal string with (, ) and \
    // escaped when the text is plain ASCII, otherwise UTF-16BE with a byte-order mark.
    static QByteArray pdfString(const QString &text);

private:
    void line(const QByteArray &text);
    void commit();
    void beginContent();
    void finishPage();

    QByteArray m_out;
    QByteArray m_obj;
    QList<qint64> m_offsets;       // start offset of every object 1..n
    int m_objCount = 0;
    QByteArray m_content;          // drawing operations of the current page
    int m_contentObj = 0;
    int m_images = 0;
    QList<QByteArray> m_imageBodies; // prepared picture objects (kept in memory)
    QList<QSizeF> m_pageSizes;       // per page; invalid = document default
};

} // namespace qv::pdf
