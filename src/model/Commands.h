#pragma once
// The commands of the main window, shared by its menus, popup menus and accelerators, and the
// state the workspace gives each of them. The numbers are the windows' command ids: they start
// above the dialog-manager ids (IDOK, IDCANCEL, ...) and below the control ids.
#include <cstdint>

namespace model {

enum Command : std::uint16_t {
    kCmdConnect = 100,  // 连接数据库
    kCmdDisconnect,     // 断开连接
    kCmdRefresh,        // 刷新表内容
    kCmdExit,           // 退出
    kCmdExecute,        // 执行
    kCmdRollback,       // 回滚
    kCmdCommit,         // 提交
    kCmdTransaction,    // 开启事务
    kCmdEmptyTable,     // 清空表
    kCmdDropTable,      // 删除表
    kCmdCreateTable,    // 创建表
    kCmdDropView,       // 删除视图
    kCmdDropIndex,      // 删除索引
    kCmdCreateIndex,    // 创建索引
    kCmdDropTrigger,    // 删除触发器
    kCmdCreateTrigger,  // 创建触发器
    kCmdOpenFile,       // 打开数据库文件…
    kCmdRunCurrent,     // 执行当前语句
    kCmdQueryPlan,      // 查看执行计划
    kCmdHistory,        // 查询历史…
    kCmdExportResult,   // 导出查询结果…
    kCmdRunSqlFile,     // 执行 SQL 文件…
    kCmdExportObject,   // 导出… (a table or view of the tree)
    kCmdImportCsv,      // 导入 CSV…
    kCmdCopyCreate,     // 复制 CREATE 语句
    kCmdCopyRows,       // 复制 (the data list)
    kCmdCopyInsert,     // 复制为 INSERT 语句
    kCmdSelectAll,      // 全选
    kCmdEditRow,        // 编辑行…
    kCmdInsertRow,      // 新增行
    kCmdDeleteRow,      // 删除行
    kCmdLast = kCmdDeleteRow,
};

constexpr bool IsCommand(int id) {
    return id >= kCmdConnect && id <= kCmdLast;
}

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

}  // namespace model
