#include "codedecoder.h"

// the decoder's texts as UTF-8
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

QStringList TCodeDecoder::Decode(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::Code128
                     | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::EAN13
                     | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::ITF
                     | ZXing::BarcodeFormat::Codabar);
    hints.setTryHarder(true);
    QStringList codes;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            codes << QString::fromStdString(r.text());
    return codes;
}
