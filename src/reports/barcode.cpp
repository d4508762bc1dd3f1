/*
 * Maps template bar type names to libzint symbologies, encodes data into bar rectangles in the
 * symbol's own units, and paints them scaled into a rectangle. Draw calls Encode for every paint,
 * and Encode creates and frees its own zint symbol.
 */
#include "barcode.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <zint.h>

int TBarcode::Symbology(const QString &barType)
{
    // Several names share one symbology, e.g. bccode128a/b/c all map to BARCODE_CODE128, and ean8
    // and ean13 both map to BARCODE_EANX.
    static const QHash<QString, int> types = {
        {QStringLiteral("bccode_2_5_interleaved"), BARCODE_C25INTER},
        {QStringLiteral("bccode_2_5_industrial"), BARCODE_C25IND},
        {QStringLiteral("bccode_2_5_matrix"), BARCODE_C25STANDARD},
        {QStringLiteral("bccode39"), BARCODE_CODE39},
        {QStringLiteral("bccode39extended"), BARCODE_EXCODE39},
        {QStringLiteral("bccode128"), BARCODE_CODE128},
        {QStringLiteral("bccode128a"), BARCODE_CODE128},
        {QStringLiteral("bccode128b"), BARCODE_CODE128},
        {QStringLiteral("bccode128c"), BARCODE_CODE128},
        {QStringLiteral("bccode93"), BARCODE_CODE93},
        {QStringLiteral("bccode93extended"), BARCODE_CODE93},
        {QStringLiteral("bccodemsi"), BARCODE_MSI_PLESSEY},
        {QStringLiteral("bccodepostnet"), BARCODE_POSTNET},
        {QStringLiteral("bccodecodabar"), BARCODE_CODABAR},
        {QStringLiteral("bccodeean8"), BARCODE_EANX},
        {QStringLiteral("bccodeean13"), BARCODE_EANX},
        {QStringLiteral("bccodeupc_a"), BARCODE_UPCA},
        {QStringLiteral("bccodeupc_e0"), BARCODE_UPCE},
        {QStringLiteral("bccodeupc_e1"), BARCODE_UPCE},
        {QStringLiteral("bccodeean128"), BARCODE_GS1_128},
        {QStringLiteral("bccodeean128a"), BARCODE_CODE128},
        {QStringLiteral("bccodeean128b"), BARCODE_CODE128},
        {QStringLiteral("bccodeean128c"), BARCODE_CODE128},
        {QStringLiteral("bccodeqr"), BARCODE_QRCODE},
        {QStringLiteral("bccodedatamatrix"), BARCODE_DATAMATRIX},
        {QStringLiteral("bccodepdf417"), BARCODE_PDF417},
    };
    // The lookup ignores case: "bcCodeQR" lowers to "bccodeqr".
    return types.value(barType.toLower(), 0);
}

TBarcode::Symbol TBarcode::Encode(int symbology, const QString &data, bool calcChecksum)
{
    Symbol out;
    if (symbology == 0 || data.isEmpty())
        return out;
    QByteArray bytes = data.toUtf8();
    // Only EAN and UPC have their check digit stripped. Full lengths are 12 for UPC-A, 8 for
    // UPC-E, and for EAN 8 up to 8 bytes or 13 above. So "4006381333931" (13 bytes) loses its last
    // digit and zint adds its own, while 7-byte EAN data is left as it is.
    if (calcChecksum && (symbology == BARCODE_EANX || symbology == BARCODE_UPCA || symbology == BARCODE_UPCE)) {
        // the template's data may hold a check digit of its own; ours is computed
        const int full = symbology == BARCODE_UPCA ? 12 : (symbology == BARCODE_UPCE ? 8 : (bytes.size() <= 8 ? 8 : 13));
        if (bytes.size() == full)
            bytes.chop(1);
    }
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    if (symbology == BARCODE_QRCODE)
        symbol->option_1 = 2; // error correction level M
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // libzint return codes below ZINT_ERROR are warnings, so the symbol is still used when the
    // return is one of those.
    if (rc < ZINT_ERROR && symbol->vector) {
        for (zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
            out.bars.emplace_back(r->x, r->y, r->width, r->height);
        out.size = QSizeF(symbol->vector->width, symbol->vector->height);
        out.text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
        // Falls back to the input when zint gives no human-readable text.
        if (out.text.isEmpty())
            out.text = data;
    }
    ZBarcode_Delete(symbol);
    return out;
}

bool TBarcode::Draw(QPainter &painter, const QRectF &rect, int symbology, const QString &data, bool calcChecksum, bool showText)
{
    const Symbol symbol = Encode(symbology, data, calcChecksum);
    if (symbol.IsEmpty() || symbol.size.isEmpty())
        return false;
    // QR and Data Matrix keep their aspect ratio and never get text; linear codes stretch to fill
    // the area.
    const bool square = symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX;
    QRectF area = rect;
    QRectF textArea;
    if (showText && !square) {
        // The text strip is a third of the height, capped at 12: a 30-high rect gets 10, a 60-high
        // one gets 12.
        const double textHeight = qMin(rect.height() / 3, 12.0);
        textArea = QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight);
        area.setBottom(textArea.top());
    }
    double sx = area.width() / symbol.size.width();
    double sy = area.height() / symbol.size.height();
    if (square) {
        // Square symbols take the smaller scale and are centred. A 21×21 symbol in 100×50 gets
        // scale 50/21, drawn 50 wide at left offset 25.
        sx = sy = qMin(sx, sy);
        area = QRectF(area.left() + (area.width() - symbol.size.width() * sx) / 2,
                      area.top() + (area.height() - symbol.size.height() * sy) / 2, symbol.size.width() * sx,
                      symbol.size.height() * sy);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : symbol.bars)
        painter.drawRect(QRectF(area.left() + bar.x() * sx, area.top() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    if (textArea.isValid()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // Font pixel size is one less than the strip height but never below 6.
        font.setPixelSize(qMax(6, int(textArea.height() - 1)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(textArea, Qt::AlignCenter, symbol.text);
    }
    painter.restore();
    return true;
}
