#pragma once
// The commands of the main window, shared by its menus, popup menus and accelerators. They
// start above the dialog-manager ids (IDOK, IDCANCEL, ...) and below the control ids.
#include <cstdint>

namespace app {

enum Command : std::uint16_t {
    kCmdConnect = 100,   // 连接数据库
    kCmdDisconnect,      // 断开连接
    kCmdRefresh,         // 刷新表内容
    kCmdExit,            // 退出
    kCmdExecute,         // 执行
    kCmdRollback,        // 回滚
    kCmdCommit,          // 提交
    kCmdTransaction,     // 开启事务
    kCmdEmptyTable,      // 清空表
    kCmdDropTable,       // 删除表
    kCmdCreateTable,     // 创建表
    kCmdDropView,        // 删除视图
    kCmdDropIndex,       // 删除索引
    kCmdCreateIndex,     // 创建索引
    kCmdDropTrigger,     // 删除触发器
    kCmdCreateTrigger,   // 创建触发器
    kCmdLast = kCmdCreateTrigger,
};

constexpr bool IsCommand(int id) { return id >= kCmdConnect && id <= kCmdLast; }

// Keys without a menu item that move around the window, as Windows programs have them.
enum NavigationKey : std::uint16_t {
    kKeyNextPage = 150,  // Ctrl+Tab, Ctrl+Page Down: the next result page
    kKeyPreviousPage,    // Ctrl+Shift+Tab, Ctrl+Page Up: the previous one
    kKeyNextPart,        // F6: tree, SQL box, the result page on show, tree again
    kKeyPreviousPart,    // Shift+F6: the other way round
};

constexpr bool IsNavigationKey(int id) { return id >= kKeyNextPage && id <= kKeyPreviousPart; }

}  // namespace app
