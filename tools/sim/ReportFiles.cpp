/*
 * Turns the collected reports into a CSV, three data files per policy, a gnuplot script, the plots
 * and an HTML page. WriteReport sets the order: the data files and the script must be on disk
 * before RunGnuplot starts, and the page that shows the images is written last. Script and
 * WriteReport each build the data file names from the policy name, so a change to one needs the
 * same change in the other.
 */
#include "ReportFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "Gnuplot.h"

namespace {

// The simulator's percentiles, so the report and the plain summary agree.
rules::SimStats Sorted(std::vector<int> values) {
    // The values need not be scores: Summarize sends move counts through here too, just to use
    // Percentile on them.
    rules::SimStats s;
    std::sort(values.begin(), values.end());
    s.scores = std::move(values);
    return s;
}

// Each bracket starts one above the previous maximum: maxima 99 and 299 give "0..99", "100..299"
// and "above all". The last label belongs to the extra row that PolicyReport::dealt has past the
// configured brackets.
std::vector<std::string> BracketLabels(const rules::BlockTypeCtrlService& brackets) {
    std::vector<std::string> out;
    long long lower = 0;
    for (const auto& b : brackets.BlockTypeConfig) {
        out.push_back(fmt::format("{}..{}", lower, b.maxScore));
        // Widened before adding 1, so a bracket that ends at the largest int does not overflow.
        lower = static_cast<long long>(b.maxScore) + 1;
    }
    out.push_back("above all");
    return out;
}

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Output is buffered, so a full disk may show up only at the flush. A failed open leaves the
    // stream in a failed state and ends up here as well.
    if (f.flush()) return true;
    error = "cannot write " + path;
    return false;
}

// The header names and the format arguments must stay in the same order.
std::string Csv(const std::vector<PolicyReport>& reports) {
    std::string out = "policy,game,seed,score,moves,lines,end_bracket,filled_at_end\n";
    for (const auto& r : reports)
        for (const auto& g : r.games)
            out += fmt::format("{},{},{},{},{},{},{},{}\n", rules::PolicyName(r.policy), g.index, g.seed,
                               g.score, g.moves, g.lines, g.endBracket, g.filledAtEnd);
    return out;
}

// Script picks these columns by number, 1 for score and 2 for moves; gnuplot skips the line that
// starts with #.
std::string PerGameData(const PolicyReport& r) {
    std::string out = "# score moves\n";
    for (const auto& g : r.games) out += fmt::format("{} {}\n", g.score, g.moves);
    return out;
}

// Writes the board as a matrix of percentages, one text line per board row. A square filled at the
// end of 50 out of 200 games gives 25.0. With no games the divisor is 1, so the output is zeros.
std::string EndBoardData(const PolicyReport& r) {
    std::string out;
    double games = static_cast<double>(std::max<std::size_t>(1, r.games.size()));
    for (int row = 0; row < rules::rowMax; ++row) {
        for (int col = 0; col < rules::colMax; ++col)
            out += fmt::format(
                "{:.1f} ",
                100.0 * static_cast<double>(r.filledAtEnd[static_cast<std::size_t>(row * 8 + col)]) / games);
        out += '\n';
    }
    return out;
}

// Share of each shape among the shapes dealt in a bracket, one row per bracket.
std::string DealtData(const PolicyReport& r) {
    // Each row is divided by its own total, so brackets with few deals compare with busy ones:
    // counts 30, 10 and 0 become 75.00, 25.00 and 0.00. A bracket without deals gets zeros instead
    // of a division by zero.
    std::string out;
    for (const auto& row : r.dealt) {
        std::int64_t total = 0;
        for (auto n : row) total += n;
        for (auto n : row)
            out += fmt::format("{:.2f} ",
                               total ? 100.0 * static_cast<double>(n) / static_cast<double>(total) : 0.0);
        out += '\n';
    }
    return out;
}

// Builds a gnuplot tic list such as ('0..99' 0, 'above all' 1). Positions count from 0 because
// gnuplot numbers matrix rows and columns that way.
std::string Tics(const std::vector<std::string>& labels) {
    std::string out;
    for (std::size_t i = 0; i < labels.size(); ++i)
        out += fmt::format("{}'{}' {}", i ? ", " : "", labels[i], i);
    return "(" + out + ")";
}

std::string Script(const std::vector<PolicyReport>& reports, const rules::Generator& gen) {
    int maxScore = 1, maxMoves = 1;
    for (const auto& r : reports)
        for (const auto& g : r.games) {
            maxScore = std::max(maxScore, g.score);
            maxMoves = std::max(maxMoves, g.moves);
        }
    std::vector<std::string> shapeIds;
    for (const auto& g : gen.catalogue().groups) shapeIds.push_back(std::to_string(g.id));
    std::string s =
        "set terminal pngcairo size 900,500 font 'sans,10'\nset style fill transparent solid 0.45 noborder\n"
        "set grid ytics\nset key top right\n";
    // Appends one plot with a histogram per policy. For a maximum of 1000 the width is 25: the
    // first bin is centred on 12.5 and covers 0 to 25, and the last is centred on 1012.5, so a
    // score of exactly 1000 still has a bin. The axis ends at 41 widths, 1025. Rounding the width
    // up to a whole number gives each bin the same number of possible integer values.
    auto histogram = [&](const char* out, const char* title, const char* xlabel, int column, int max) {
        // 40 bins from 0, the first centred on half a bin so none reaches below 0.
        double width = std::max(1.0, std::ceil(max / 40.0));
        s += fmt::format(
            "set output '{}'\nset title '{}'\nset xlabel '{}'\nset ylabel 'games (%)'\nset xrange "
            "[0:{}]\nplot ",
            out, title, xlabel, width * 41);
        // gnuplot adds up the second value within a bin, so each game contributes 100 / games: 0.5
        // for 200 games. The bars then read as percentages.
        for (std::size_t i = 0; i < reports.size(); ++i)
            s += fmt::format(
                "{}'{}.dat' using {}:({:.8f}) bins binrange [{}:{}] binwidth={} with boxes title '{}'",
                i ? ", " : "", rules::PolicyName(reports[i].policy), column,
                100.0 / static_cast<double>(std::max<std::size_t>(1, reports[i].games.size())), width / 2,
                width * 40.5, width, rules::PolicyName(reports[i].policy));
        s += "\n";
    };
    histogram("score.png", "Final score per game", "score", 1, maxScore);
    histogram("moves.png", "Moves per game", "moves", 2, maxMoves);
    // gnuplot settings last until they are changed, so the grid and the see-through fill of the
    // histograms are switched off here.
    s += "unset grid\nset style fill solid 1.0\nset palette defined (0 'white', 1 '#f0a030', 2 '#a01010')\n";
    s += fmt::format(
        "set terminal pngcairo size 1000,480 font 'sans,10'\nset output 'endboard.png'\n"
        "set multiplot layout 1,{} title 'Squares filled when the game ends (% of games)'\n",
        reports.size());
    // Matrix cells are centred on whole numbers, hence the half-cell margins. The reversed y range
    // puts row 0 at the top, and the fixed colour range makes a colour mean the same percentage
    // for each policy.
    s += "set xrange [-0.5:7.5]\nset yrange [7.5:-0.5]\nset size ratio 1\nset cbrange [0:100]\nset xlabel "
         "'column'\n"
         "set ylabel 'row'\n";
    // The empty file name makes gnuplot reuse the file just plotted, this time to print each
    // cell's value over its colour.
    for (const auto& r : reports)
        s += fmt::format(
            "set title '{}'\nplot '{}' matrix with image notitle, '' matrix using 1:2:(sprintf('%.0f', $3)) "
            "with labels notitle\n",
            rules::PolicyName(r.policy), "endboard_" + std::string(rules::PolicyName(r.policy)) + ".dat");
    // Undoes the board's square shape and ranges before the next image. Freeing the colour range
    // lets it fit the shares, which would look pale on a 0 to 100 scale when spread over many
    // shapes.
    s += "unset multiplot\nset size noratio\nset autoscale xy\nset autoscale cb\n";
    // The height grows with the number of panels: two policies give 760 pixels.
    s += fmt::format(
        "set terminal pngcairo size 1100,{} font 'sans,10'\nset output 'dealt.png'\n"
        "set multiplot layout {},1 title 'Share of each shape among the shapes dealt in a score bracket "
        "(%)'\n",
        380 * reports.size(), reports.size());
    s += fmt::format("set xtics {}\nset ytics {}\nset xlabel 'shape id'\nset ylabel 'score bracket'\n",
                     Tics(shapeIds), Tics(BracketLabels(gen.brackets())));
    // The ".5" is appended as text: 20 shapes give -0.5:19.5. The y range uses the bracket count
    // without subtracting 1, to make room for the "above all" row: 5 brackets give -0.5:5.5, six
    // rows.
    s += fmt::format("set xrange [-0.5:{}.5]\nset yrange [-0.5:{}.5]\n", shapeIds.size() - 1,
                     gen.brackets().BlockTypeConfig.size());
    for (const auto& r : reports)
        s += fmt::format("set title '{}'\nplot 'dealt_{}.dat' matrix with image notitle\n",
                         rules::PolicyName(r.policy), rules::PolicyName(r.policy));
    s += "unset multiplot\n";
    return s;
}

std::string Html(const std::vector<PolicyReport>& reports, const rules::Generator& gen) {
    std::string rows;
    for (const auto& r : reports) {
        auto s = Summarize(r);
        rows += fmt::format(
            "<tr><td>{}</td><td>{}</td><td>{:.1f}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
            "<td>{:.1f}</td><td>{}</td><td>{:.3f}</td></tr>\n",
            rules::PolicyName(r.policy), r.games.size(), s.meanScore, s.p10Score, s.medianScore, s.p90Score,
            s.maxScore, s.meanMoves, s.medianMoves, s.linesPerMove);
    }
    std::string brackets;
    for (const auto& label : BracketLabels(gen.brackets()))
        brackets += (brackets.empty() ? "" : ", ") + label;
    // Doubled braces are fmt's escape for the literal braces of the CSS. The single pairs take the
    // bracket labels first and the table rows second.
    return fmt::format(R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Tuning report</title>
<style>body{{font-family:sans-serif;margin:2em}} table{{border-collapse:collapse}} td,th{{border:1px solid #999;padding:4px 8px;text-align:right}} img{{display:block;margin:1em 0;max-width:100%}}</style>
</head><body>
<h1>Tuning report</h1>
<p>Whole games on the shipped shape catalogue and score brackets ({}). One row per game in <a href="games.csv">games.csv</a>.</p>
<table><tr><th>policy</th><th>games</th><th>mean score</th><th>p10</th><th>median</th><th>p90</th><th>max</th><th>mean moves</th><th>median moves</th><th>lines per move</th></tr>
{}</table>
<h2>Score distribution</h2><img src="score.png" alt="score distribution">
<h2>Moves per game</h2><img src="moves.png" alt="moves per game">
<h2>Where games end</h2><img src="endboard.png" alt="squares filled at the end">
<h2>Shapes dealt per score bracket</h2><p>A blank row: no tray was dealt in that bracket.</p><img src="dealt.png" alt="shapes dealt per bracket">
</body></html>
)",
                       brackets, rows);
}

}  // namespace

PolicySummary Summarize(const PolicyReport& r) {
    PolicySummary s;
    std::vector<int> scores, moves;
    long long lines = 0, moveSum = 0;
    double scoreSum = 0;
    for (const auto& g : r.games) {
        scores.push_back(g.score);
        moves.push_back(g.moves);
        scoreSum += g.score;
        moveSum += g.moves;
        lines += g.lines;
    }
    double games = static_cast<double>(std::max<std::size_t>(1, r.games.size()));
    s.meanScore = scoreSum / games;
    s.meanMoves = static_cast<double>(moveSum) / games;
    // Total lines over total moves, so long games weigh more. Games with 5 lines in 10 moves and 5
    // lines in 90 moves give 0.1, not the 0.278 that averaging their two ratios would give.
    s.linesPerMove = moveSum ? static_cast<double>(lines) / static_cast<double>(moveSum) : 0.0;
    auto sortedScores = Sorted(std::move(scores));
    s.p10Score = sortedScores.Percentile(10);
    s.medianScore = sortedScores.Percentile(50);
    s.p90Score = sortedScores.Percentile(90);
    s.maxScore = sortedScores.Percentile(100);
    s.medianMoves = Sorted(std::move(moves)).Percentile(50);
    return s;
}

// Stops at the first failure, so error describes that one; files written before it stay in the
// directory.
bool WriteReport(const std::string& dir, const std::vector<PolicyReport>& reports,
                 const rules::Generator& gen, std::string& error) {
    auto path = [&](const std::string& name) { return dir + "/" + name; };
    if (!WriteFile(path("games.csv"), Csv(reports), error)) return false;
    for (const auto& r : reports) {
        std::string name = rules::PolicyName(r.policy);
        if (!WriteFile(path(name + ".dat"), PerGameData(r), error) ||
            !WriteFile(path("endboard_" + name + ".dat"), EndBoardData(r), error) ||
            !WriteFile(path("dealt_" + name + ".dat"), DealtData(r), error))
            return false;
    }
    if (!WriteFile(path("report.gp"), Script(reports, gen), error)) return false;
    // Only the bare file name is passed, since gnuplot already runs inside dir.
    if (!RunGnuplot(dir, "report.gp", error)) return false;
    return WriteFile(path("report.html"), Html(reports, gen), error);
}
