#pragma once
// Chinese texts of row editing that the model words itself: why a result cannot be edited, and
// what happened to a row that changed since it was read.
namespace text {

inline constexpr const char* kEditNotAQuery = "该语句不是查询，不能编辑";
inline constexpr const char* kEditOneStatement = "只能编辑单条查询的结果";
inline constexpr const char* kEditManyTables = "该结果来自多个表，不能编辑";
inline constexpr const char* kEditExpression = "该结果含有计算得出的列，不能编辑";
inline constexpr const char* kEditSubquery = "该结果来自子查询，不能编辑";
inline constexpr const char* kEditGrouped = "该结果是分组、去重或合并后的行，不能编辑";
inline constexpr const char* kEditView = "该结果来自视图，不能编辑";
inline constexpr const char* kEditVirtual = "该结果来自虚拟表或系统表，不能编辑";
inline constexpr const char* kEditRepeatedColumn = "该结果中同一列出现了多次，不能编辑";
inline constexpr const char* kEditWhichRowid = "无法确定结果中的 rowid 是哪一列，不能编辑";
inline constexpr const char* kEditNoKey = "该表的行无法定位，不能编辑";
inline constexpr const char* kEditNoMetadata = "当前的 SQLite 库不提供列的来源，不能编辑";
// SQLite's message follows.
inline constexpr const char* kEditCannotRead = "无法分析该查询：";
// An update or delete that matched no row.
inline constexpr const char* kRowChanged = "该行在读取后已被修改或删除，未写入任何内容";
// A row read again that no longer exists.
inline constexpr const char* kRowGone = "该行已不存在";
// Deleting many rows stopped by Esc or 停止: "删除已停止，已删除 N 行。".
inline constexpr const char* kDeleteStoppedBefore = "删除已停止，已删除 ";
inline constexpr const char* kDeleteStoppedAfter = " 行。";

}  // namespace text
