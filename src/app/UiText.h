#pragma once
// User-visible texts of the main window, its menus and its start-up notes.
namespace text {

// Caption: the first with no database open; the second is followed by the database's path.
inline constexpr const char* kMainCaption = "Dorvel3.15.2";
inline constexpr const char* kMainCaptionWithDatabase = "Dorvel3.15.2 - ";

// Menu bar.
inline constexpr const char* kMenuFile = "文件";
inline constexpr const char* kMenuConnect = "连接数据库";
inline constexpr const char* kMenuDisconnect = "断开连接";
inline constexpr const char* kMenuRefresh = "刷新表内容";
inline constexpr const char* kMenuExit = "退出";
inline constexpr const char* kMenuEdit = "编辑";
inline constexpr const char* kMenuExecute = "执行";
inline constexpr const char* kMenuRollback = "回滚";
inline constexpr const char* kMenuCommit = "提交";
inline constexpr const char* kMenuTransaction = "开启事务";
inline constexpr const char* kMenuTools = "工具";
inline constexpr const char* kMenuOpenFile = "打开数据库文件…";
inline constexpr const char* kMenuRecent = "最近的数据库";
inline constexpr const char* kMenuRunCurrent = "执行当前语句";
inline constexpr const char* kMenuQueryPlan = "查看执行计划";
inline constexpr const char* kMenuHistory = "查询历史…";
inline constexpr const char* kMenuExportResult = "导出查询结果…";
inline constexpr const char* kMenuRunSqlFile = "执行 SQL 文件…";
// The recent databases' submenu while the list is empty.
inline constexpr const char* kRecentNone = "（无）";

// The tool strip: the stop button and the label of the choice of result sets.
inline constexpr const char* kStop = "停止";
inline constexpr const char* kResultSets = "结果集";
// The open dialog's title and filters: pairs of name and patterns.
inline constexpr const char* kOpenTitle = "打开数据库文件";
inline constexpr const wchar_t kOpenFilter[] =
    L"SQLite 数据库\0*.db;*.sqlite;*.sqlite3;*.db3\0所有文件\0*.*\0";
// 执行 SQL 文件… and the import's 浏览…: the standard Open dialog's titles and filters.
inline constexpr const char* kRunSqlFileTitle = "执行 SQL 文件";
inline constexpr const wchar_t kSqlFileFilter[] = L"SQL 文件 (*.sql)\0*.sql\0所有文件\0*.*\0";
inline constexpr const wchar_t kCsvFileFilter[] =
    L"CSV 文件 (*.csv;*.txt)\0*.csv;*.txt\0所有文件\0*.*\0";

// The schema tree's four categories.
inline constexpr const char* kCategoryTables = "表";
inline constexpr const char* kCategoryViews = "视图";
inline constexpr const char* kCategoryIndexes = "索引";
inline constexpr const char* kCategoryTriggers = "触发器";

// The result tabs' pages.
inline constexpr const char* kOutcomePage = "执行结果";
inline constexpr const char* kDataPage = "查询数据";

// Popup menus of the schema tree, each followed by its item.
inline constexpr const char* kMenuTable = "表";
inline constexpr const char* kMenuEmptyTable = "清空表";
inline constexpr const char* kMenuDropTable = "删除表";
inline constexpr const char* kMenuCreateTableMenu = "建表";
inline constexpr const char* kMenuCreateTable = "创建表";
inline constexpr const char* kMenuView = "视图";
inline constexpr const char* kMenuDropView = "删除视图";
inline constexpr const char* kMenuIndex = "索引";
inline constexpr const char* kMenuDropIndex = "删除索引";
inline constexpr const char* kMenuCreateIndexMenu = "建索引";
inline constexpr const char* kMenuCreateIndex = "创建索引";
inline constexpr const char* kMenuTrigger = "触发器";
inline constexpr const char* kMenuDropTrigger = "删除触发器";
inline constexpr const char* kMenuCreateTriggerMenu = "建触发器";
inline constexpr const char* kMenuCreateTrigger = "创建触发器";
// Items the popup menus of the tree share.
inline constexpr const char* kMenuExportObject = "导出…";
inline constexpr const char* kMenuImportCsv = "导入 CSV…";
inline constexpr const char* kMenuCopyCreate = "复制 CREATE 语句";
// 复制 CREATE 语句 of an object without one (an index SQLite made for a constraint), or
// that could not be read (followed by SQLite's code and text).
inline constexpr const char* kNoCreateStatement = "该对象由 SQLite 自动创建，没有 CREATE 语句。";
inline constexpr const char* kCreateStatementFailed = "无法读取 CREATE 语句：";
// The data list's popup menu, and the names of the list's own keys shown beside its items.
inline constexpr const char* kMenuDataList = "数据列表";
inline constexpr const char* kMenuCopyRows = "复制";
inline constexpr const char* kMenuCopyInsert = "复制为 INSERT 语句";
inline constexpr const char* kMenuSelectAll = "全选";
inline constexpr const char* kMenuEditRow = "编辑行…";
inline constexpr const char* kMenuInsertRow = "新增行";
inline constexpr const char* kMenuDeleteRow = "删除行";
inline constexpr const char* kKeyCtrlC = "Ctrl+C";
inline constexpr const char* kKeyCtrlA = "Ctrl+A";
inline constexpr const char* kKeyEnter = "Enter";
inline constexpr const char* kKeyInsert = "Insert";
inline constexpr const char* kKeyDelete = "Delete";

// Key names shown after a tab in the menu items.
inline constexpr const char* kKeyCtrlN = "Ctrl+N";
inline constexpr const char* kKeyCtrlQ = "Ctrl+Q";
inline constexpr const char* kKeyF5 = "F5";
inline constexpr const char* kKeyF8 = "F8";
inline constexpr const char* kKeyF9 = "F9";
inline constexpr const char* kKeyF10 = "F10";
inline constexpr const char* kKeyCtrlO = "Ctrl+O";
inline constexpr const char* kKeyCtrlEnter = "Ctrl+Enter";
inline constexpr const char* kKeyCtrlL = "Ctrl+L";
inline constexpr const char* kKeyCtrlH = "Ctrl+H";

// Shown in a message box when the main window cannot be created at all.
inline constexpr const char* kStartFailedTitle = "Dorvel";
inline constexpr const char* kStartFailed = "无法创建主窗口，程序将退出。";
inline constexpr const char* kInternalError = "内部错误：";

// The one question before uncommitted changes would be lost (disconnecting, connecting another
// database, closing the window): yes commits, no rolls back, cancel keeps working.
inline constexpr const char* kPendingWritesTitle = "Dorvel";
inline constexpr const char* kPendingWritesQuestion =
    "当前事务中有尚未提交的修改。\n是：提交后继续\n否：回滚后继续\n取消：返回，继续工作";
// Closing the window while a statement runs: yes stops it and closes, no keeps it running.
inline constexpr const char* kCloseWhileRunningTitle = "Dorvel";
inline constexpr const char* kCloseWhileRunningQuestion =
    "语句正在执行。\n是：停止执行并关闭窗口\n否：继续执行";
// Shown at the end of the log while a run takes long enough for the window to look at its
// messages; gone once the run has ended.
inline constexpr const char* kRunning = "正在执行…（按 Esc 取消）";
// The log's first line once it has dropped its oldest lines: the count goes between the two.
inline constexpr const char* kLogDroppedBefore = "（已省略前面的 ";
inline constexpr const char* kLogDroppedAfter = " 行）";
// Asked when Esc would stop a writing statement inside a transaction that holds earlier
// changes: SQLite then rolls the whole transaction back. No keeps the statement running.
inline constexpr const char* kStopWriteQuestion =
    "停止这条语句会撤销本事务中所有未提交的更改。仍要停止吗？";
// 删除行: the question names how many rows go; the count goes between the two.
inline constexpr const char* kDeleteRowsTitle = "删除行";
inline constexpr const char* kDeleteRowsBefore = "确定要删除选中的 ";
inline constexpr const char* kDeleteRowsAfter = " 行吗？";

}  // namespace text
