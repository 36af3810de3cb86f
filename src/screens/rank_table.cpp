#include "screens/rank_table.h"

#include "core/records_list.h"
#include "dialogs/dialogs.h"

namespace zar {

void FillRecords(const GameState& state, ui::Grid& table, ui::Label& total, int kind) {
    table.SetRedraw(false);
    // The format is kept before the reset so that a kind with no ranking can put back the header
    // the table already had.
    const std::string header = table.format();
    table.SetRows(2);
    table.Clear();
    total.SetCaption("");
    if (std::optional<Ranking> ranking = MakeRanking(state, kind)) {
        table.SetFormat(ranking->format);
        table.SetRows(static_cast<int>(ranking->rows.size()) + 1);
        for (size_t r = 0; r < ranking->rows.size(); ++r) {
            const RankingRow& row = ranking->rows[r];
            for (size_t col = 0; col < row.size(); ++col) {
                // Ranking row r goes to table row r + 1, because row 0 is the header.
                table.SetCell(static_cast<int>(r) + 1, static_cast<int>(col), row[col]);
            }
        }
        total.SetCaption(ranking->total);
    } else {
        table.SetFormat(header);  // no such list: the header alone
        table.SetRows(1);
    }
    table.SetRedraw(true);
}

void ShowRecords(GameContext& ctx, int kind) {
    FillRecords(ctx.state(), ctx.dialogs.RankGrid(), ctx.dialogs.RankLabel(), kind);
    ctx.dialogs.ShowRankWindow();
}

}  // namespace zar
