#pragma once
// Chinese texts of the failures that the export and import code words itself. The line number
// or character follows where the text ends with a space.
namespace model::text {

inline constexpr const char* kWriteFailed = "写入文件失败：";
inline constexpr const char* kLinePrefix = "第 ";
inline constexpr const char* kInvalidTextSuffix = " 行不是有效的 ";  // then the encoding's name
inline constexpr const char* kTextWord = " 文本";
inline constexpr const char* kUnclosedQuote = " 行开始的字段缺少结束的引号";
inline constexpr const char* kNotInGbk = "有 GBK 无法表示的字符：";

}  // namespace model::text
