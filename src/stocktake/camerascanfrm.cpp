/*
 * Shows the camera's picture in a modal dialog and decodes codes from it, at most one frame per
 * DecodeEveryMs. Each decoded text goes to the handler when it is new or has been out of sight
 * longer than ForgetAfterMs, and the last one appears under the picture. m_clock times the
 * seen-table from opening, and m_sinceDecode throttles decoding.
 */
#include "camerascanfrm.h"

#include "codedecoder.h"

#include "widgets/commandroute.h"

#include <QCamera>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// decoding every frame would hold the window up; a few a second find a code as quickly
constexpr int DecodeEveryMs = 200;
// a code out of sight this long counts again when it comes back
constexpr int ForgetAfterMs = 3000;

} // namespace

bool TCameraScanFrm::HasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

TCameraScanFrm::TCameraScanFrm(CodeHandler handler, QWidget *parent)
    : QDialog(parent), TaFrm(this), m_handler(std::move(handler)), m_camera(new QCamera(this)),
      m_session(new QMediaCaptureSession(this)), m_view(new QVideoWidget(this)), m_last(new QLabel(this))
{
    setObjectName(QStringLiteral("CameraScanFrm"));
    setWindowTitle(QStringLiteral("摄像头扫描"));
    auto *layout = new QVBoxLayout(this);
    m_view->setMinimumSize(480, 360);
    layout->addWidget(m_view, 1);
    m_last->setObjectName(QStringLiteral("lblLast1"));
    layout->addWidget(m_last);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("CloseBtn1"));
    TCommandRoute::Connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    m_session->setCamera(m_camera);
    m_session->setVideoOutput(m_view);
    // Frames arrive through the video widget's sink, so decoding runs on the frames the user sees.
    connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, this, &TCameraScanFrm::frame);
    // Both timers start before the camera, so the first frame already has a clock to compare with.
    m_clock.start();
    m_sinceDecode.start();
    m_camera->start();
}

// The camera is stopped when the dialog goes.
TCameraScanFrm::~TCameraScanFrm() { m_camera->stop(); }

void TCameraScanFrm::frame(const QVideoFrame &frame)
{
    // Frames within DecodeEveryMs of the last decode are dropped undecoded.
    if (m_sinceDecode.elapsed() < DecodeEveryMs)
        return;
    m_sinceDecode.restart();
    const qint64 now = m_clock.elapsed();
    for (const QString &code : TCodeDecoder::Decode(frame.toImage())) {
        const auto seen = m_seen.constFind(code);
        // Example: a code seen at 1000 ms and again at 1200 ms is not fresh. If it is next seen at
        // 4500 ms, 3500 exceeds 3000 and it counts again.
        const bool fresh = seen == m_seen.constEnd() || now - *seen > ForgetAfterMs;
        // The time is refreshed even for a code that is not fresh, so a code kept in view never
        // fires again.
        m_seen[code] = now;
        if (fresh) {
            // Shown cut to 100 characters, while the handler gets the whole text.
            m_last->setText(code.left(100));
            m_handler(code);
        }
    }
}

// Runs the dialog modally on the stack, and returns once it is closed.
void TCameraScanFrm::Execute(QWidget *parent, CodeHandler handler)
{
    TCameraScanFrm frm(std::move(handler), parent);
    frm.exec();
}
