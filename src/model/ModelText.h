#pragma once
// Chinese texts that the model words itself: lines of a run beside SQLite's outcome lines, the
// workspace's notes, the failures of export and import, and the SQLite library's load failure.
// The line number or character follows where the text ends with a space.
namespace text {

inline constexpr const char* kWriteFailed = "写入文件失败：";
inline constexpr const char* kLinePrefix = "第 ";
inline constexpr const char* kInvalidTextSuffix = " 行不是有效的 ";  // then the encoding's name
inline constexpr const char* kTextWord = " 文本";
inline constexpr const char* kUnclosedQuote = " 行开始的字段缺少结束的引号";
inline constexpr const char* kNotInGbk = "有 GBK 无法表示的字符：";
inline constexpr const char* kLineSuffix = " 行：";

// Reading a file: "无法读取文件 <path>：<system's reason>".
inline constexpr const char* kReadFailed = "无法读取文件 ";
inline constexpr const char* kReasonSeparator = "：";

// The CSV import's lines in the log; a failure's line and reason follow kImportFailed.
inline constexpr const char* kCsvEmpty = "文件是空的，没有可导入的数据。";
inline constexpr const char* kImported = "已导入 ";
inline constexpr const char* kImportedInto = " 行到表 ";
inline constexpr const char* kImportFailed = "导入失败，已撤销本次导入：";
inline constexpr const char* kImportStopped = "导入已停止，已撤销本次导入。";
inline constexpr const char* kFieldCountBefore = "有 ";
inline constexpr const char* kFieldCountMiddle = " 个字段，应为 ";
inline constexpr const char* kFieldCountAfter = " 个";

// An SQL file run: its closing line "已执行 N 条语句，耗时 …", and the tool strip while it runs:
// "已执行 N 条语句，已读取 3.2 / 51.0 MB".
inline constexpr const char* kFileStatementsBefore = "已执行 ";
inline constexpr const char* kFileStatementsAfter = " 条语句，";
inline constexpr const char* kFileBytesRead = "已读取 ";
inline constexpr const char* kMegabytes = " MB";
inline constexpr const char* kRowsImported = " 行，";
inline constexpr const char* kClauseSeparator = "，";
// An export's outcome in the log: "已导出 N 行到 " and the path; a stop; a failure, followed by
// why (creating the file is followed by its path, then the system's reason).
inline constexpr const char* kExportedBefore = "已导出 ";
inline constexpr const char* kExportedMiddle = " 行到 ";
inline constexpr const char* kExportStoppedLine = "导出已停止，没有写入文件。";
inline constexpr const char* kExportFailed = "导出失败：";
inline constexpr const char* kCannotCreateFile = "无法创建文件 ";
// The table the INSERT statements of a typed query's rows name, and its export's file name.
inline constexpr const char* kQueryResultName = "查询结果";

// The SQLite library cannot serve: "无法加载 sqlite3.dll：<path>（<system's reason>）", or
// "sqlite3.dll 缺少函数 <entry point>：<path>".
inline constexpr const char* kCannotLoad = "无法加载 ";
inline constexpr const char* kMissingFunction = " 缺少函数 ";
inline constexpr const char* kLibraryPathSeparator = "：";
inline constexpr const char* kReasonOpen = "（";
inline constexpr const char* kReasonClose = "）";

// Lines of a run in the log, beside the outcome lines. Once per run that meets a lock.
inline constexpr const char* kDatabaseLocked = "数据库被其他程序锁定，正在等待…（按 Esc 停止等待）";
// A failure made SQLite roll back a transaction that was open before the statement.
inline constexpr const char* kTransactionLost = "事务已被回滚：本事务中所有未提交的更改都已丢失。";
// A result with more rows than the data list can count: the list's limit, then the rows left out.
inline constexpr const char* kShownRowsBefore = "数据列表只显示前 ";
inline constexpr const char* kShownRowsMiddle = " 行，其余 ";
inline constexpr const char* kShownRowsAfter = " 行未显示";
// A query stopped by Esc; the rows read so far stay on show. The count goes between the two.
inline constexpr const char* kQueryStoppedBefore = "查询已停止，已读取 ";
inline constexpr const char* kQueryStoppedAfter = " 行";
// The message of the outcome line of a query whose rows did not fit in memory; the count of
// rows read (and freed again) goes between the two.
inline constexpr const char* kOutOfMemoryBefore = "out of memory：查询结果太大，已读取的 ";
inline constexpr const char* kOutOfMemoryAfter = " 行已释放";
// Rows past the memory budget go to a temporary file. Writing it failed (a full disk, say): the
// reading stops and the rows before stay on show. The count goes between the two, the system's
// reason after them.
inline constexpr const char* kSpillWriteFailedBefore =
    "临时文件写入失败（磁盘可能已满），查询已停止，已读取的 ";
inline constexpr const char* kSpillWriteFailedAfter = " 行仍可查看：";
// Reading rows back from the temporary file failed; those rows show empty. The reason follows.
inline constexpr const char* kSpillReadFailed = "读取临时文件失败，部分行无法显示：";

// Start-up notes in the result box. The configuration store's reason follows the first.
inline constexpr const char* kConfigUnavailable =
    "无法打开配置数据库 Dorvel.db，本次运行不会记住设置：";
inline constexpr const char* kConfigSaveFailed = "无法保存设置到 Dorvel.db：";
// In a message box at start-up: Dorvel.db holds a table config that is not Dorvel's. Its
// reason follows (the columns found).
inline constexpr const char* kConfigForeignTable =
    "Dorvel.db 中的 config 不是 Dorvel 的设置表（应有字段 lastDB、lastSQL、lastXm），"
    "本次运行不会记住设置，也不会改动它：";
// Result box lines of the workspace. The database's path follows the first two, then the reason.
inline constexpr const char* kLastDbMissing = "上次使用的数据库已不存在：";
inline constexpr const char* kLastDbFailed = "无法重新打开上次使用的数据库：";
inline constexpr const char* kListFailed = "无法读取数据库内容：";

// The tool strip: the transaction state, the last run, the running clock, a result set's line.
inline constexpr const char* kStateAutocommit = "自动提交";
inline constexpr const char* kStateOpen = "事务中";
inline constexpr const char* kStateWriting = "事务中，有未提交的更改";
inline constexpr const char* kElapsed = "耗时 ";
inline constexpr const char* kMilliseconds = " 毫秒";
inline constexpr const char* kSeconds = " 秒";
inline constexpr const char* kStatementsRun = " 条语句，";
inline constexpr const char* kRowsRun = " 行，";
inline constexpr const char* kRunningFor = "正在执行… ";
inline constexpr const char* kRowsUnit = " 行";
// A history entry's outcome: "成功，3 行" or "错误 1" with SQLite's code.
inline constexpr const char* kHistorySucceeded = "成功，";
inline constexpr const char* kHistoryFailed = "错误 ";
// The workbench's notes: no statement at the caret, a recent database gone, no history kept.
inline constexpr const char* kNoStatement = "光标处没有语句。";
inline constexpr const char* kRecentMissing = "数据库文件已不存在，已从最近列表中移除：";
inline constexpr const char* kHistoryUnavailable = "无法记录查询历史：";

}  // namespace text
