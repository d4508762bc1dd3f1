#pragma once
#include "assetfilesets.h"
#include "gridpage.h"

#include <QImage>

#include "widgets/forms.h"

#include <functional>

template <typename T>
class QFutureWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;

// "图片属性": title and note of one picture; on OK they are stored.
class TPictureEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    TPictureEditFrm(const RPicture &rec, QWidget *parent = nullptr);

protected:
    bool CanClose() override;

private:
    RPicture m_rec;
    QLineEdit *m_title, *m_note;
};

// "图片": the equipment's pictures, as a grid, a strip of their small copies and the chosen
// one large; pictures come from files (several at once), dropped files and the clipboard. One
// of them is the cover. Rights: add 113, change and choose the cover 114, delete 112.
class TPicturePage : public TGridPage {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 113;
    explicit TPicturePage(QWidget *parent = nullptr);
    TPictureSet &Set() { return m_set; }
    QListWidget *Strip() const { return m_strip; }
    // The picture chosen, large: a text stands in for it while it is decoded.
    QLabel *View() const { return m_view; }

    // Stores the image files as new pictures, all or none: a file that is no usable picture
    // leaves none stored.
    void AddFiles(const QStringList &fileNames);
    // Files or an image on the clipboard.
    void Paste(const QMimeData *data);
    void SetCoverClick();
    void SaveAsClick();

protected:
    void OpenRows(int eqiId) override;
    void AddRow() override;
    void EditRow() override;
    void DeleteRow() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void store(int count, const std::function<RNewPicture(int index)> &picture);
    void fillStrip();
    void showCurrent();
    void decoded();
    void fitShown();

    TPictureSet m_set;
    QListWidget *m_strip;
    QLabel *m_view;
    QImage m_shownImage; // the picture shown large, decoded once as large as the screen
    int m_shownId = 0;
    QFutureWatcher<QImage> *m_decoding;
};
