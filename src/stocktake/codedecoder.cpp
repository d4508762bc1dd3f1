#include "codedecoder.h"

// the decoder's texts as UTF-8
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QPainter>
#include <QPolygon>

namespace {

// A sheet of labels holds many codes, and the decoder gives up on some of them when it meets
// several at once: each code read is painted over and the rest read again, until no new text
// comes (a one-dimensional code painted over along its scan line may be read again elsewhere).
constexpr int MaxRounds = 20;

} // namespace

QStringList TCodeDecoder::Decode(const QImage &image)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::Code128
                     | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::EAN13
                     | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::ITF
                     | ZXing::BarcodeFormat::Codabar);
    hints.setTryHarder(true);
    QStringList codes;
    for (int round = 0; round < MaxRounds; ++round) {
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        int found = 0;
        QPainter painter(&grey);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::white);
        for (const ZXing::Result &r : results) {
            if (!r.isValid())
                continue;
            const QString text = QString::fromStdString(r.text());
            if (codes.contains(text))
                continue;
            ++found;
            codes << text;
            QPolygon area;
            for (const ZXing::PointI &p : r.position())
                area << QPoint(p.x, p.y);
            painter.drawPolygon(area);
        }
        if (!found)
            break;
    }
    return codes;
}
