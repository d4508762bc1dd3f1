#pragma once
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// Barcodes and QR codes through libzint.
class TBarcode {
public:
    // The symbology for a bar type name of the templates ("bcCode128", "bcCodeEAN8", "bcCodeQR"
    // ...); 0 when the name is unknown.
    static int Symbology(const QString &barType);
    // The bars of one symbol in its own units; empty when the data cannot be encoded.
    struct Symbol {
        std::vector<QRectF> bars;
        QSizeF size;
        QString text;
        bool IsEmpty() const { return bars.empty(); }
    };
    // With calcChecksum, EAN and UPC data lose a given check digit and get a computed one.
    static Symbol Encode(int symbology, const QString &data, bool calcChecksum);
    // Draws the symbol scaled into the rectangle; square symbols keep their shape. The human
    // readable text goes below the bars when showText is set. False when nothing was drawn.
    static bool Draw(QPainter &painter, const QRectF &rect, int symbology, const QString &data, bool calcChecksum,
                     bool showText);
};
