#include "tools/support/pinyin_rows.h"

namespace assets {

const TableRows& known_table_rows() {
  static const TableRows rows = {
      // Rows as the bar's users know them: where they start (-1 when that is
      // not known), how many characters they hold, and their first
      // characters in order (the whole row when as many as the count).
      {
          {"a", 0, 6, "阿啊吖嗄腌锕"},
          {"de", -1, 4, "的得德锝"},
          {"ni", -1, 21, "你泥尼逆拟腻妮倪匿溺"},
          {"yi", 5781, 103, "一以义意已移医议依易"},
          {"ji", -1, 101, ""},
          {"m", -1, 1, "呒"},
          {"n", -1, 1, "嗯"},
          {"zuo", 6707, 14, ""},
      },
      // Polyphonic characters filed under another of their readings than the
      // counts prefer, so that ni, ji and yi hold as many characters as
      // known, zuo two fewer, and yi and zuo start where known (eight more
      // characters before yi, nine fewer after it). Each is a reading of
      // the character in common use.
      {
          {U'祢', "ni"},     // mi
          {U'藉', "ji"},     // jie
          {U'艾', "yi"},     // ai
          {U'酢', "cu"},     // zuo
          {U'嘬', "chuai"},  // zuo
          {U'荥', "xing"},   // ying
          {U'楂', "cha"},    // zha
          {U'吁', "xu"},     // yu
          {U'轧', "ya"},     // zha
          {U'栎', "li"},     // yue
          {U'咀', "ju"},     // zui
          {U'挝', "wo"},     // zhua
      },
  };
  return rows;
}

}  // namespace assets
