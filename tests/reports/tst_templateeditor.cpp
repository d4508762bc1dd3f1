// The designer's template editing without a window: each edit is one step whose undo gives the
// template back byte for byte and whose redo makes it again.
#include "reports/rep.h"
#include "reports/reportfile.h"
#include "reports/reportnode.h"
#include "reports/templateeditor.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <functional>

namespace {

// a band holding two texts, one wider than the other and lower
const char *Fixture = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10">
<TfrxMasterData Name="MasterData1" Left="0" Top="20" Width="718" Height="40" DataSet="d0">
<TfrxMemoView Name="Memo1" Left="10" Top="0" Width="100" Height="20" Text="a"/>
<TfrxMemoView Name="Memo2" Left="40" Top="8" Width="50" Height="20" Text="b"/>
</TfrxMasterData>
</TfrxReportPage>
</TfrxReport>
)";

// One row of the edit table: name tags the data row, step must equal the undo stack's text for the
// single step the edit makes, edit performs the change on the loaded template, and check reads the
// result back, both straight after the edit and again after undo and redo.
struct Edit {
    const char *name;
    const char *step;
    std::function<void(TTemplateEditor &, TReportNode &root)> edit;
    // what the edit made, read from the template
    std::function<void(TReportNode &root)> check;
};

// Returns whatever FindByName gives for the name anywhere under root, null when there is none,
// which the QVERIFY checks on deleted nodes rely on.
TReportNode *named(TReportNode &root, const char *name) { return root.FindByName(QString::fromLatin1(name)); }

// Gives -1 both when the node is missing and when Number falls back to its default, so a missing
// node makes a check compare against -1.
double num(TReportNode &root, const char *name, const char *attr)
{
    TReportNode *n = named(root, name);
    return n ? n->Number(QString::fromLatin1(attr), -1) : -1;
}

// Built once on first call and shared by editAndUndo_data, which stores only indexes, and
// editAndUndo, which looks each row up by that index.
const QList<Edit> &edits()
{
    static const QList<Edit> list = {
        {"add band", "添加带区", [](TTemplateEditor &e, TReportNode &) { e.AddBand(QStringLiteral("TfrxPageFooter")); },
         [](TReportNode &r) {
             // below the lowest band, on the grid, as wide as the printable page
             QCOMPARE(named(r, "PageFooter1")->Tag(), QStringLiteral("TfrxPageFooter"));
             // MasterData1, the only band, ends at Top 20 + Height 40 = 60; the new band is
             // expected lower than that, at 80.
             QCOMPARE(num(r, "PageFooter1", "Top"), 80.0);
             // qRound lets the computed width be fractional; 718 is the same as MasterData1's
             // Width in the fixture.
             QCOMPARE(qRound(num(r, "PageFooter1", "Width")), 718);
         }},
        {"add object", "添加对象",
         [](TTemplateEditor &e, TReportNode &r) { e.AddObject(TTemplateEditor::ObjectTarget(named(r, "Memo2")), QStringLiteral("TfrxBarcode2DView")); },
         [](TReportNode &r) {
             // Targeting Memo2 puts the new object into Memo2's band, not inside Memo2; the name
             // Barcode2D1 and the BarType value come from the editor, not from the call.
             QCOMPARE(named(r, "Barcode2D1")->Parent()->Name(), QStringLiteral("MasterData1"));
             QCOMPARE(named(r, "Barcode2D1")->Attr(QStringLiteral("BarType")), QStringLiteral("bcCodeQR"));
         }},
        {"paste object", "粘贴",
         [](TTemplateEditor &e, TReportNode &r) { e.Paste(TTemplateEditor::Clip({named(r, "Memo1")}), named(r, "MasterData1")); },
         [](TReportNode &r) {
             // beside the original it would cover, under the first free name
             QCOMPARE(named(r, "Memo3")->Parent()->Name(), QStringLiteral("MasterData1"));
             // Memo1 sits at (10, 0), and its copy lands 8 further each way: 10 + 8 = 18 and 0 + 8
             // = 8.
             QCOMPARE(num(r, "Memo3", "Left"), 18.0);
             QCOMPARE(num(r, "Memo3", "Top"), 8.0);
             QCOMPARE(named(r, "Memo3")->Attr(QStringLiteral("Text")), QStringLiteral("a"));
         }},
        {"paste band", "粘贴",
         [](TTemplateEditor &e, TReportNode &r) { e.Paste(TTemplateEditor::Clip({named(r, "MasterData1")}), nullptr); },
         [](TReportNode &r) {
             // below the bands, and everything in it renamed
             QCOMPARE(num(r, "MasterData2", "Top"), 80.0);
             // Both original texts stay, so the copies inside the new band take the next free
             // names, Memo3 and Memo4.
             QCOMPARE(named(r, "Memo3")->Parent()->Name(), QStringLiteral("MasterData2"));
             QCOMPARE(named(r, "Memo4")->Parent()->Name(), QStringLiteral("MasterData2"));
             QCOMPARE(named(r, "MasterData1")->Children().size(), size_t(2));
         }},
        {"align right", "右对齐",
         [](TTemplateEditor &e, TReportNode &r) {
             // Right edges before are Memo1 10 + 100 = 110 and Memo2 40 + 50 = 90; Memo2 moves to
             // 110 - 50 = 60 while Memo1 stays, and the band, whose right edge is 718, is neither
             // moved nor used as the edge.
             e.Align({named(r, "MasterData1"), named(r, "Memo1"), named(r, "Memo2")}, TTemplateEditor::Edge::Right);
         },
         [](TReportNode &r) {
             QCOMPARE(num(r, "Memo1", "Left"), 10.0);
             QCOMPARE(num(r, "Memo2", "Left"), 60.0);
             QCOMPARE(num(r, "MasterData1", "Left"), 0.0);
         }},
        {"align vertical centre", "垂直居中",
         [](TTemplateEditor &e, TReportNode &r) { e.Align({named(r, "Memo1"), named(r, "Memo2")}, TTemplateEditor::Edge::VCenter); },
         [](TReportNode &r) {
             // Centres before are 0 + 10 = 10 and 8 + 10 = 18; both end at 14, midway, so each Top
             // becomes 14 - 10 = 4.
             QCOMPARE(num(r, "Memo1", "Top"), 4.0);
             QCOMPARE(num(r, "Memo2", "Top"), 4.0);
         }},
        {"move band and object", "移动",
         [](TTemplateEditor &e, TReportNode &r) { e.Nudge({named(r, "MasterData1"), named(r, "Memo2")}, -4, -4, false); },
         [](TReportNode &r) {
             // a band only moves up and down
             QCOMPARE(num(r, "MasterData1", "Left"), 0.0);
             // 20 - 4 = 16, while the band's horizontal -4 is dropped.
             QCOMPARE(num(r, "MasterData1", "Top"), 16.0);
             // Memo2 takes both deltas: 40 - 4 = 36 and 8 - 4 = 4.
             QCOMPARE(num(r, "Memo2", "Left"), 36.0);
             QCOMPARE(num(r, "Memo2", "Top"), 4.0);
         }},
        {"resize", "改变大小", [](TTemplateEditor &e, TReportNode &r) { e.Nudge({named(r, "Memo1")}, -200, 4, true); },
         [](TReportNode &r) {
             // With the last argument true the deltas change size instead of position: 100 - 200
             // would be -100, and the width stops at 0; the height grows to 20 + 4 = 24.
             QCOMPARE(num(r, "Memo1", "Width"), 0.0);
             QCOMPARE(num(r, "Memo1", "Height"), 24.0);
         }},
        {"drag", "移动",
         [](TTemplateEditor &e, TReportNode &r) {
             // A position with std::nullopt for the size moves Memo1 and leaves its size alone;
             // the node is addressed by the path PathOf gives rather than by pointer.
             e.SetGeometry({{TTemplateEditor::PathOf(named(r, "Memo1")), false, QPointF(20, 12), std::nullopt}}, false);
         },
         [](TReportNode &r) {
             QCOMPARE(num(r, "Memo1", "Left"), 20.0);
             QCOMPARE(num(r, "Memo1", "Top"), 12.0);
             QCOMPARE(num(r, "Memo1", "Width"), 100.0);
         }},
        {"delete", "删除", [](TTemplateEditor &e, TReportNode &r) { e.Remove({named(r, "Memo1")}, QStringLiteral("删除")); },
         [](TReportNode &r) {
             QVERIFY(!named(r, "Memo1"));
             QVERIFY(named(r, "Memo2"));
         }},
        {"field into text", "插入字段",
         [](TTemplateEditor &e, TReportNode &r) { e.InsertField(named(r, "Memo2"), QStringLiteral("[d0.\"Name\"]"), QPointF()); },
         [](TReportNode &r) { QCOMPARE(named(r, "Memo2")->Attr(QStringLiteral("Text")), QStringLiteral("b[d0.\"Name\"]")); }},
        {"field into band", "插入字段",
         [](TTemplateEditor &e, TReportNode &r) { e.InsertField(named(r, "MasterData1"), QStringLiteral("[Date]"), QPointF(201, -5)); },
         [](TReportNode &r) {
             // A field dropped on a band rather than on a text makes a new text holding it.
             QCOMPARE(named(r, "Memo3")->Attr(QStringLiteral("Text")), QStringLiteral("[Date]"));
             // The drop point (201, -5) is expected to end at (200, 0).
             QCOMPARE(num(r, "Memo3", "Left"), 200.0);
             QCOMPARE(num(r, "Memo3", "Top"), 0.0);
         }},
        {"add page", "添加页", [](TTemplateEditor &e, TReportNode &) { e.AddPage(); },
         [](TReportNode &r) {
             // the paper and margins of the page edited
             QCOMPARE(named(r, "Page2")->Attr(QStringLiteral("LeftMargin")), QStringLiteral("10"));
             // The new page takes the margins but none of the bands.
             QVERIFY(named(r, "Page2")->Children().empty());
         }},
    };
    return list;
}

} // namespace

class TestTemplateEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editAndUndo_data()
    {
        // Each data row holds only an index into edits(), tagged by the edit's name.
        QTest::addColumn<int>("index");
        for (int i = 0; i < edits().size(); ++i)
            QTest::newRow(edits()[i].name) << i;
    }

    void editAndUndo()
    {
        QFETCH(int, index);
        const Edit &edit = edits()[index];
        // Every row starts from a freshly loaded fixture, so edits never see each other's results.
        TRep rep;
        rep.LoadFromBytes(Fixture);
        TTemplateEditor editor(rep);
        QSignalSpy changed(&editor, &TTemplateEditor::changed);
        // The saved bytes before editing are what undo must give back exactly.
        const QByteArray before = TReportFile::Save(rep.Report());

        edit.edit(editor, rep.Report());
        edit.check(rep.Report());
        // A failing QCOMPARE inside check returns only from the lambda, so the failure is read
        // here to stop before the step and signal counts are compared.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(changed.count(), 1);
        // One edit is one undo step, even when it touches several nodes, such as the pasted band
        // with its two texts.
        QCOMPARE(editor.UndoStack()->count(), 1);
        QCOMPARE(editor.UndoStack()->undoText(), QString::fromUtf8(edit.step));
        const QByteArray after = TReportFile::Save(rep.Report());

        // Undo must give back the exact bytes saved before the edit and redo the exact bytes after
        // it; check then runs again on the redone template.
        editor.UndoStack()->undo();
        QCOMPARE(TReportFile::Save(rep.Report()), before);
        editor.UndoStack()->redo();
        QCOMPARE(TReportFile::Save(rep.Report()), after);
        edit.check(rep.Report());
    }

    // Edits that change nothing make no step.
    void noStepWithoutChange()
    {
        TRep rep;
        rep.LoadFromBytes(Fixture);
        TTemplateEditor editor(rep);
        TReportNode &r = rep.Report();
        // The band takes no part in alignment, which leaves Memo1 alone, so the call returns an
        // empty result.
        QVERIFY(editor.Align({named(r, "Memo1"), named(r, "MasterData1")}, TTemplateEditor::Edge::Left).isEmpty());
        // A band only moves up and down, so a purely sideways nudge of 8 changes nothing.
        editor.Nudge({named(r, "MasterData1")}, 8, 0, false);
        // A field cannot be placed straight onto a page; the call returns false.
        QVERIFY(!editor.InsertField(named(r, "Page1"), QStringLiteral("[Date]"), QPointF()));
        // the last page stays
        QVERIFY(!editor.DeletePage());
        QVERIFY(named(r, "Page1"));
        // None of the calls above pushed a step.
        QCOMPARE(editor.UndoStack()->count(), 0);
    }

    // Undo and redo show the page their step was made on.
    void undoReturnsToItsPage()
    {
        TRep rep;
        rep.LoadFromBytes(Fixture);
        TTemplateEditor editor(rep);
        editor.AddPage();
        // AddPage makes the new page current, index 1.
        QCOMPARE(editor.PageIndex(), 1);
        editor.AddBand(QStringLiteral("TfrxReportTitle"));
        // AddBand puts the band on the current page; NodeAt resolves the PathOf result back to
        // that node.
        QCOMPARE(editor.NodeAt(TTemplateEditor::PathOf(rep.Report().FindByName(QStringLiteral("ReportTitle1"))))->Parent()->Name(),
                 QStringLiteral("Page2"));
        // Leaving the page before undoing means undo itself must switch back to page 1.
        editor.SetPageIndex(0);
        QSignalSpy restored(&editor, &TTemplateEditor::restored);
        editor.UndoStack()->undo();
        QCOMPARE(editor.PageIndex(), 1);
        QCOMPARE(restored.count(), 1);
        // restored is emitted once, with true as its first argument.
        QCOMPARE(restored.first().first().toBool(), true);
        QVERIFY(!rep.Report().FindByName(QStringLiteral("ReportTitle1")));
        // With two pages, deleting the now empty Page2 succeeds.
        QVERIFY(editor.DeletePage());
        QVERIFY(!rep.Report().FindByName(QStringLiteral("Page2")));
    }
};

// QTEST_GUILESS_MAIN starts only a core application, since the editor is driven without any
// window.
QTEST_GUILESS_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"
