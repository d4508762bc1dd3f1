#pragma once
#include "widgets/forms.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <functional>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoWidget;

// "摄像头扫描": the machine's camera, each code it sees handed on once (a code stays in view
// for many frames; it is handed on again only after it has been out of sight for a while).
class TCameraScanFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    using CodeHandler = std::function<void(const QString &)>;
    TCameraScanFrm(CodeHandler handler, QWidget *parent = nullptr);
    ~TCameraScanFrm() override;

    static bool HasCamera();
    static void Execute(QWidget *parent, CodeHandler handler);

private:
    void frame(const QVideoFrame &frame);

    CodeHandler m_handler;
    QCamera *m_camera;
    QMediaCaptureSession *m_session;
    QVideoWidget *m_view;
    QLabel *m_last;
    QElapsedTimer m_sinceDecode;
    QHash<QString, qint64> m_seen; // code -> when it was last in view (ms of m_clock)
    QElapsedTimer m_clock;
};
