#pragma once
// User-visible texts of the four dialogs, grouped by dialog. They sit beside the dialogs rather
// than in app/ so that dialogs do not depend on the main window's folder.
namespace text {

// Connect dialog.
inline constexpr const char* kConnectCaption = "连接数据库";
inline constexpr const char* kConnectNotice =
    "输入SQLite文件名，数据库不存在则创建。注意：创建的数据库和读取的数据库默认在软件的运行目录。";
inline constexpr const char* kConnectNameLabel = "数据库名：";
inline constexpr const char* kConnectButton = "连接";
inline constexpr const char* kConnectFailed = "数据库连接失败！";
inline constexpr const char* kConnectEmptyName = "请输入数据库文件名！";

// Create-table dialog. The caption ends in one blank.
inline constexpr const char* kCreateTableCaption = "创建数据表 ";
inline constexpr const char* kTableNameLabel = "表名：";
inline constexpr const char* kCreateButton = "创建";
inline constexpr const char* kFieldNameLabel = "字段名：";
inline constexpr const char* kTypeLabel = "类型：";
inline constexpr const char* kLengthLabel = "长度：";
inline constexpr const char* kDefaultLabel = "默认值：";
inline constexpr const char* kPrimaryKeyBox = "主键";
inline constexpr const char* kNotNullBox = "非空";
inline constexpr const char* kAutoIncrementBox = "自增";
inline constexpr const char* kDeleteButton = "删除";
inline constexpr const char* kSaveButton = "保存";
inline constexpr const char* kColumnFieldName = "字段名";
inline constexpr const char* kColumnType = "类型";
inline constexpr const char* kColumnLength = "长度";
inline constexpr const char* kColumnDefault = "默认值";
inline constexpr const char* kColumnPrimaryKey = "主键";
inline constexpr const char* kColumnNotNull = "非空";
inline constexpr const char* kColumnAutoIncrement = "自增";
inline constexpr const char* kMarkSet = "√";
inline constexpr const char* kMarkCleared = "×";
inline constexpr const char* kTableNameEmpty = "表名不能为空";
inline constexpr const char* kNoFields = "无字段信息";
inline constexpr const char* kFieldNameEmpty = "字段名不能为空！";
inline constexpr const char* kFieldAdded = "增加成功";
inline constexpr const char* kFieldModified = "修改成功";
inline constexpr const char* kNoFieldToDelete = "无要删除的字段！";
inline constexpr const char* kFieldDeleted = "删除成功";
// Our own additions: a typed type or length that would break the statement open.
inline constexpr const char* kBadTypeName = "类型只能包含字母、数字、下划线和空格！";
inline constexpr const char* kBadLength = "长度必须是整数！";

// Create-index dialog.
inline constexpr const char* kCreateIndexCaption = "创建索引";
inline constexpr const char* kIndexTableLabel = "表：";
inline constexpr const char* kIndexColumnLabel = "字段：";
inline constexpr const char* kIndexNameLabel = "索引名：";
inline constexpr const char* kIndexNoTable = "请选择表！";
inline constexpr const char* kIndexNoColumn = "请选择字段！";
inline constexpr const char* kIndexNameEmpty = "索引名不能为空！";

// Export dialog, and the question when GBK cannot encode every character.
inline constexpr const char* kExportCaption = "导出";
inline constexpr const char* kExportFileLabel = "文件：";
inline constexpr const char* kBrowseButton = "浏览…";
inline constexpr const char* kExportFormatLabel = "格式：";
inline constexpr const char* kExportEncodingLabel = "编码：";
inline constexpr const char* kEncodingUtf8Bom = "UTF-8（带 BOM，Excel 直接打开）";
inline constexpr const char* kEncodingUtf8 = "UTF-8";
inline constexpr const char* kEncodingGbk = "GBK";
inline constexpr const char* kIncludeHeader = "包含列名";
inline constexpr const char* kExportButton = "导出";
inline constexpr const char* kCancelButton = "取消";
inline constexpr const char* kExportNoFile = "请输入要导出到的文件名！";
// Followed by the folder or the path.
inline constexpr const char* kExportNoFolder = "文件夹不存在：";
inline constexpr const char* kExportIsFolder = "这是一个文件夹，请输入文件名：";
// The Save dialog of 浏览…, one filter per format (in the format list's order), then all files.
inline constexpr const wchar_t kExportFilterCsv[] = L"CSV 文件 (*.csv)\0*.csv\0所有文件\0*.*\0";
inline constexpr const wchar_t kExportFilterTsv[] =
    L"TSV 文件 (*.tsv;*.txt)\0*.tsv;*.txt\0所有文件\0*.*\0";
inline constexpr const wchar_t kExportFilterJson[] = L"JSON 文件 (*.json)\0*.json\0所有文件\0*.*\0";
inline constexpr const wchar_t kExportFilterSql[] = L"SQL 文件 (*.sql)\0*.sql\0所有文件\0*.*\0";
// "有 N 个字符无法用 GBK 表示，第一个是“😀”。" and what the three buttons do.
inline constexpr const char* kGbkLacksBefore = "有 ";
inline constexpr const char* kGbkLacksMiddle = " 个字符无法用 GBK 表示，第一个是“";
inline constexpr const char* kGbkLacksAfter =
    "”。\n\n改用 UTF-8（带 BOM，Excel 直接打开）导出吗？\n"
    "是：改用 UTF-8 导出；否：返回重新选择；取消：不导出。";

// Create-trigger dialog.
inline constexpr const char* kCreateTriggerCaption = "创建触发器";
inline constexpr const char* kTriggerNameLabel = "触发器名：";
inline constexpr const char* kWhenTableLabel = "当表";
inline constexpr const char* kEventInsert = "添加";
inline constexpr const char* kEventUpdate = "修改";
inline constexpr const char* kEventDelete = "删除";
inline constexpr const char* kTimingBefore = "之前";
inline constexpr const char* kTimingAfter = "之后";
inline constexpr const char* kExecuteSqlLabel = "执行SQL：";
inline constexpr const char* kTriggerNameEmpty = "触发器名不能为空！";
inline constexpr const char* kTriggerBodyEmpty = "没有要执行的SQL！";
inline constexpr const char* kTriggerNoTable = "请选择表！";
inline constexpr const char* kTriggerColumnIgnored = "只有“修改”可以指定字段，已忽略字段";
// Followed by the column named after UPDATE OF that the table does not have.
inline constexpr const char* kTriggerNoSuchColumn = "表中没有字段 ";

// Shared by the index and trigger dialogs: a listing SQLite refused, in the red label, followed
// by its code and text.
inline constexpr const char* kListTablesFailed = "无法读取表：";
inline constexpr const char* kListColumnsFailed = "无法读取字段：";

// Shared: SQLite's refusal, shown as "错误码：" code "，" message.
inline constexpr const char* kSqliteErrorCode = "错误码：";
inline constexpr const char* kSqliteErrorSeparator = "，";

// History window.
inline constexpr const char* kHistoryCaption = "查询历史";
inline constexpr const char* kHistorySearchLabel = "搜索：";
inline constexpr const char* kHistoryThisDatabase = "只看当前数据库";
inline constexpr const char* kHistoryDelete = "删除";
inline constexpr const char* kHistoryClear = "清空历史";
inline constexpr const char* kHistoryClearQuestion = "确定要清空全部查询历史吗？此操作无法撤销。";
inline constexpr const char* kHistoryColumnTime = "时间";
inline constexpr const char* kHistoryColumnDuration = "耗时";
inline constexpr const char* kHistoryColumnOutcome = "结果";
inline constexpr const char* kHistoryColumnStatement = "语句";
inline constexpr const char* kHistoryFailedRead = "无法读取查询历史：";

// Row editor.
inline constexpr const char* kRowEditorCaption = "编辑行";
inline constexpr const char* kRowInsertCaption = "新增行";
inline constexpr const char* kRowNullBox = "NULL";
inline constexpr const char* kRowSave = "保存";
inline constexpr const char* kRowCancel = "取消";
inline constexpr const char* kRowReload = "重新读取";
inline constexpr const char* kRowBlobLoad = "从文件替换…";
inline constexpr const char* kRowBlobSave = "保存到文件…";
// A new row's field left alone: followed by the column's DEFAULT expression.
inline constexpr const char* kRowDefaultHint = "默认值：";
inline constexpr const char* kRowNumberedHint = "自动编号";
inline constexpr const char* kRowReloaded = "已重新读取该行";
// Followed by the file's path and the system's reason.
inline constexpr const char* kRowFileReadFailed = "无法读取文件：";
inline constexpr const char* kRowFileWriteFailed = "无法写入文件：";
inline constexpr const wchar_t kRowFileFilter[] = L"所有文件 (*.*)\0*.*\0";

// Import dialog.
inline constexpr const char* kImportCsvCaption = "导入 CSV";
inline constexpr const char* kImportFileLabel = "文件：";
inline constexpr const char* kImportEncodingLabel = "编码：";
inline constexpr const char* kImportEncodings[] = {"自动检测", "UTF-8", "GBK", "UTF-16"};
inline constexpr const char* kImportSeparatorLabel = "分隔符：";
inline constexpr const char* kImportSeparators[] = {"自动", "逗号", "制表符", "分号"};
inline constexpr const char* kImportHeader = "第一行是列名";
inline constexpr const char* kImportTableLabel = "表名：";
inline constexpr const char* kImportButton = "导入";
inline constexpr const char* kImportNoFile = "请选择要导入的文件！";
inline constexpr const char* kImportNoTable = "表名不能为空！";
inline constexpr const char* kImportTableExists = "已有同名的表：";
inline constexpr const char* kImportChooseTitle = "选择要导入的 CSV 文件";

}  // namespace text
