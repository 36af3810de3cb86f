#include "core/strings.h"

#include <map>

namespace zar {

namespace {

const std::map<int, std::string>& Entries() {
    static const std::map<int, std::string> entries = {
        {500, "ようこそジュデッカの宿へ\n誰が入りますか？\n番号を選んで下さい\n\nＥＳＣ or ＢＳでぬける"},
        {1001, "なに？"},
        {1020, "回復した"},
        {1021, "灰塵と化した！！"},
        {1022, "消滅した！！"},
        {1024, "は"},
        {1038, "ＥＳＣ or ＢＳでぬける"},
        {1043, "どれを識別しますか？"},
        {1063, "パーティーを組んでいません"},
        {1100, "戦士"},
        {1101, "魔導士"},
        {1102, "僧侶"},
        {1103, "盗賊"},
        {1104, "賢者"},
        {1105, "ワルキュリア"},
        {1106, "侍"},
        {1107, "ロード"},
        {1108, "忍者"},
        {1400, "トロメア亭主"},
        {1401, "アンティノラ司祭"},
        {1402, "ジュデッカ宿主"},
    };
    return entries;
}

}  // namespace

const std::string& StringTable(int n) {
    static const std::string empty;
    auto it = Entries().find(n);
    return it == Entries().end() ? empty : it->second;
}

}  // namespace zar
