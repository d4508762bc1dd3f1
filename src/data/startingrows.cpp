#include "startingrows.h"

#include "keyvaluekeys.h"

namespace {

// Options 0 to 64 in key order: label and list (the empty option lists and the default field
// captions).
const char *const OptionRows[][2] = {
    {"验收状态", ""},
    {"设备状况", ""},
    {"", ""},
    {"经手人", ""},
    {"维修级别", ""},
    {"资料类别", ""},
    {"类别一", ""},
    {"类别二", ""},
    {"类别三", ""},
    {"类别四", ""},
    {"类别五", ""},
    {"类别六", ""},
    {"设备标签.类别一", "类别一"},
    {"设备标签.类别二", "类别二"},
    {"设备标签.类别三", "类别三"},
    {"设备标签.类别四", "类别四"},
    {"设备标签.类别五", "类别五"},
    {"设备标签.类别六", "类别六"},
    {"设备名称", ""},
    {"资金来源", ""},
    {"型号规格", ""},
    {"维修厂家", ""},
    {"制造厂家", ""},
    {"单位", ""},
    {"安装地点", ""},
    {"设备标签.字符型1", "字符型1"},
    {"设备标签.字符型2", "字符型2"},
    {"设备标签.字符型3", "字符型3"},
    {"设备标签.字符型4", "字符型4"},
    {"设备标签.字符型5", "字符型5"},
    {"设备标签.字符型6", "字符型6"},
    {"设备标签.数字型1", "数字型1"},
    {"设备标签.数字型2", "数字型2"},
    {"设备标签.数字型3", "数字型3"},
    {"设备标签.数字型4", "数字型4"},
    {"设备标签.数字型5", "数字型5"},
    {"设备标签.数字型6", "数字型6"},
    {"设备标签.数字型7", "数字型7"},
    {"设备标签.数字型8", "数字型8"},
    {"设备标签.数字型9", "数字型9"},
    {"设备标签.日期型1", "日期型1"},
    {"设备标签.日期型2", "日期型2"},
    {"设备标签.日期型3", "日期型3"},
    {"附件标签.字符型1", "字符型1"},
    {"附件标签.字符型2", "字符型2"},
    {"附件标签.字符型3", "字符型3"},
    {"附件.分类", ""},
    {"附件标签.数字型1", "数字型1"},
    {"附件标签.数字型2", "数字型2"},
    {"附件标签.数字型3", "数字型3"},
    {"备件.状态", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"备件标签.字符型5", "字符型5"},
    {"备件标签.字符型6", "字符型6"},
    {"备件标签.字符型7", "字符型7"},
    {"备件标签.字符型8", "字符型8"},
    {"备件标签.数字型1", "数字型1"},
    {"备件标签.数字型2", "数字型2"},
    {"备件标签.数字型3", "数字型3"},
    {"备件标签.数字型4", "数字型4"},
    {"备件标签.数字型5", "数字型5"},
    {"备件.分类", ""},
};

} // namespace

const std::vector<TStartingRow> &StartingRows()
{
    static const std::vector<TStartingRow> rows = [] {
        auto text = [](const char *s) { return QVariant(QString::fromUtf8(s)); };
        std::vector<TStartingRow> r;
        // The built-in administrator, with an empty password and no rights text (it holds
        // every right by its name).
        r.push_back({QStringLiteral("operator"),
                     {QStringLiteral("LoginId"), QStringLiteral("[Password]"), QStringLiteral("Name"), QStringLiteral("Contact"),
                      QStringLiteral("[Note]"), QStringLiteral("Rights")},
                     {text("sa"), text(""), text(""), text(""), text(""), text("")}});
        // Key 0: show the feedback form when the program closes (off). Key 1: show the daily
        // tip at start (on). Key 3: the field selection last used by the export (none yet).
        const QStringList keyColumns = {QStringLiteral("KeyId"), QStringLiteral("[Value]"), QStringLiteral("Vint"),
                                        QStringLiteral("Vstr"), QStringLiteral("Vfloat"), QStringLiteral("Vbool")};
        r.push_back({QStringLiteral("keyvalue"), keyColumns, {KeyValueKey::FeedbackPrompt, text("0"), 0, text(""), 0, false}});
        r.push_back({QStringLiteral("keyvalue"), keyColumns, {KeyValueKey::DailyTipPrompt, text("1"), 0, text(""), 0, true}});
        r.push_back({QStringLiteral("keyvalue"), keyColumns, {KeyValueKey::ExportFields, text(""), 0, text(""), 0, false}});
        // No automatic backup yet.
        r.push_back({QStringLiteral("[backup]"), {QStringLiteral("TypeId"), QStringLiteral("BackDir")}, {0, text("")}});
        // The equipment list shows its main columns until someone saves a layout of his own.
        r.push_back({QStringLiteral("syscols"),
                     {QStringLiteral("F02"), QStringLiteral("F06")},
                     {0, text("Code=True80\r\nEqiName=True120\r\nPartNo=True100\r\nManufactory=True120\r\nStatus=True70\r\n"
                              "UseDeptName=True100\r\nFixPlace=True100\r\nBuyDate=True80\r\nOriginalValue=True80\r\n"
                              "Functionary=True70\r\n")}});
        const QStringList optionColumns = {QStringLiteral("[Key]"), QStringLiteral("[Label]"), QStringLiteral("List")};
        for (int key = 0; key < int(std::size(OptionRows)); ++key)
            r.push_back({QStringLiteral("options"), optionColumns, {key, text(OptionRows[key][0]), text(OptionRows[key][1])}});
        return r;
    }();
    return rows;
}
