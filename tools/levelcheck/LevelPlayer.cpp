/*
 * Plays the chosen boards by forking one child process per battle and gathers the outcomes into a
 * result per board. PlayBoards numbers the battles board by board and seed by seed, keeps up to
 * the allowed number of children running, and waits for whichever ends first. A child sends its
 * run back as one line of text through a pipe, which the parent reads once the child has ended.
 * Runs are therefore stored in the order the battles finish, so the summaries go by a run's seed
 * and not by its position.
 */
#include "LevelPlayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <sstream>

#include "game/BattleRunner.h"

namespace {

// One board to play: a campaign level, or a PVP board with its opponent count.
struct Board {
    int id;
    int opponents;
    // Borrowed from the caller's table, which must outlive the board.
    const LevelConfig* level;
};

// The opponent count picks the kind of battle: with 0 the id goes in as the level, otherwise the
// level is fixed at 1 and the id goes in as the PVP board.
BoardRun PlayOnce(const Board& board, int seed, float timeLimit) {
    BattleRequest request;
    request.level = board.opponents > 0 ? 1 : board.id;
    request.pvpOpponents = board.opponents;
    request.seeded = true;
    request.seed = static_cast<std::uint64_t>(seed);
    request.timeLimit = timeLimit;
    request.pvpBoard = board.opponents > 0 ? board.id : 0;
    const BattleReport report = BattleRunner::Run(request);
    return {static_cast<int>(seed), report.decided, report.victory, report.time, report.lowestShare, report.blueTroops};
}

// One battle in a copy of this process, so every battle starts from the same
// prepared board whatever was played before it or beside it. The copy writes
// its run as one line into the pipe.
pid_t StartRun(const Board& board, int seed, float timeLimit, int& readEnd) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return -1;
    }
    // Output still buffered here would be copied into the child, which could then print it a
    // second time.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const BoardRun run = PlayOnce(board, seed, timeLimit);
        char line[128];
        // The seed is left out because the parent keeps it. The line is short enough to wait in
        // the pipe, so the child can finish before anyone reads it.
        const int length = std::snprintf(line, sizeof(line), "%d %d %.3f %.4f %d\n", run.decided ? 1 : 0,
                                          run.victory ? 1 : 0, static_cast<double>(run.time),
                                          static_cast<double>(run.lowestShare), run.blueTroops);
        const bool written = ::write(ends[1], line, static_cast<size_t>(length)) == length;
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return -1;
    }
    readEnd = ends[0];
    return child;
}

// Reads up to end of file, which comes only because StartRun closed the parent's copy of the write
// end. A child that died before writing leaves an empty text, so the parse fails and the result is
// false.
bool ReadRun(int readEnd, BoardRun& run) {
    std::string text;
    char buffer[128];
    for (ssize_t got = 0; (got = ::read(readEnd, buffer, sizeof(buffer))) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(readEnd);
    int decided = 0;
    int victory = 0;
    std::istringstream in(text);
    if (!(in >> decided >> victory >> run.time >> run.lowestShare >> run.blueTroops)) {
        return false;
    }
    run.decided = decided != 0;
    run.victory = victory != 0;
    return true;
}

float Median(std::vector<float> values) {
    if (values.empty()) {
        return 0.0f;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count takes the mean of the middle two: 80, 90, 100 and 120 give 95.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) * 0.5f;
}

} // namespace

int BoardResult::Wins() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const BoardRun& run) { return run.victory; }));
}

int BoardResult::Stalls() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const BoardRun& run) { return !run.decided; }));
}

float BoardResult::WinRate() const {
    return runs.empty() ? 0.0f : static_cast<float>(Wins()) / static_cast<float>(runs.size());
}

std::vector<BoardResult::SeedBlock> BoardResult::Blocks(int firstSeed) const {
    std::vector<SeedBlock> blocks;
    for (const BoardRun& run : runs) {
        // With firstSeed 1, seed 10 gives 9 / 10 = block 0 and seed 11 gives block 1. Seeds below
        // firstSeed count in block 0.
        const int index = std::max(0, run.seed - firstSeed) / SeedBlockSize;
        // Runs may arrive out of order, so blocks skipped on the way are added with nothing
        // played.
        while (static_cast<int>(blocks.size()) <= index) {
            blocks.push_back({firstSeed + static_cast<int>(blocks.size()) * SeedBlockSize, 0, 0});
        }
        blocks[static_cast<size_t>(index)].wins += run.victory ? 1 : 0;
        ++blocks[static_cast<size_t>(index)].played;
    }
    return blocks;
}

bool BoardResult::Passes(int firstSeed, int seeds, float bar) const {
    // A battle that could not be started or read back leaves no run, so the count falls short and
    // the board fails.
    if (static_cast<int>(runs.size()) != seeds || Stalls() > 0) {
        return false;
    }
    // A last block cut short is held to the same rate: at 0.9, five seeds need 4.5 wins, so all
    // five.
    for (const SeedBlock& block : Blocks(firstSeed)) {
        // A hair below the bar, so that 9 of 10 meets 0.9.
        if (static_cast<float>(block.wins) < bar * static_cast<float>(block.played) - 1e-3f) {
            return false;
        }
    }
    return true;
}

float BoardResult::MedianTime() const {
    std::vector<float> times;
    for (const BoardRun& run : runs) {
        if (run.victory) {
            times.push_back(run.time);
        }
    }
    return Median(times);
}

// Lost and undecided battles count here, unlike in MedianTime.
float BoardResult::LongestTime() const {
    float longest = 0.0f;
    for (const BoardRun& run : runs) {
        longest = std::max(longest, run.time);
    }
    return longest;
}

float BoardResult::MedianLowestShare() const {
    std::vector<float> shares;
    for (const BoardRun& run : runs) {
        shares.push_back(run.lowestShare);
    }
    return Median(shares);
}

int BoardResult::MedianTroops() const {
    std::vector<float> troops;
    for (const BoardRun& run : runs) {
        troops.push_back(static_cast<float>(run.blueTroops));
    }
    // The cast drops the half an even count can give: 12 and 15 make 13.
    return static_cast<int>(Median(troops));
}

float BoardResult::Difficulty() const {
    // A median of 80 s, a lowest share of 0.4 and 9 of 10 won give 80 * 0.6 + 100 * 0.1 = 58. With
    // no win the time term is 0 and the figure is 100.
    return MedianTime() * (1.0f - MedianLowestShare()) + 100.0f * (1.0f - WinRate());
}

std::vector<BoardResult> PlayBoards(const std::vector<LevelConfig>& campaignTable,
                                    const std::vector<LevelConfig>& pvpTable, const PlayOptions& options) {
    const std::vector<LevelConfig>& campaign = campaignTable;
    const std::vector<LevelConfig>& pvp = pvpTable;
    std::vector<Board> boards;
    const auto wanted = [&options](int id) {
        return options.only.empty() || std::find(options.only.begin(), options.only.end(), id) != options.only.end();
    };
    for (const LevelConfig& level : campaign) {
        if (wanted(level.LeveleID)) {
            boards.push_back({level.LeveleID, 0, &level});
        }
    }
    for (const LevelConfig& level : pvp) {
        if (wanted(level.LeveleID)) {
            // The thousands of a PVP id are its opponent count: 2003 has 2.
            boards.push_back({level.LeveleID, level.LeveleID / 1000, &level});
        }
    }
    // Results share their index with boards, and Running::board relies on that.
    std::vector<BoardResult> results(boards.size());
    for (size_t b = 0; b < boards.size(); ++b) {
        results[b].id = boards[b].id;
        results[b].opponents = boards[b].opponents;
    }

    // Up to jobs battles at once, each in its own copy of this process.
    struct Running {
        size_t board;
        int seed;
        int readEnd;
    };
    std::map<pid_t, Running> running;
    size_t next = 0;
    const size_t total = boards.size() * static_cast<size_t>(std::max(0, options.seeds));
    const size_t jobs = static_cast<size_t>(std::max(1, options.jobs));
    while (next < total || !running.empty()) {
        while (next < total && running.size() < jobs) {
            // With 3 seeds from 1, battle 7 is board 7 / 3 = 2 with seed 7 % 3 + 1 = 2. Without
            // seeds the total is 0, so the division is never reached.
            const size_t board = next / static_cast<size_t>(options.seeds);
            const int seed = static_cast<int>(next % static_cast<size_t>(options.seeds)) + options.firstSeed;
            int readEnd = -1;
            const pid_t child = StartRun(boards[board], seed, options.timeLimit, readEnd);
            // Counted even when the start failed, so a battle is not tried again.
            ++next;
            if (child > 0) {
                running[child] = {board, seed, readEnd};
            }
        }
        // Reached when none of the last battles could be started, which leaves no child to wait
        // for.
        if (running.empty()) {
            break;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        const auto it = running.find(done);
        if (it == running.end()) {
            continue;
        }
        BoardRun run;
        run.seed = it->second.seed;
        if (ReadRun(it->second.readEnd, run)) {
            results[it->second.board].runs.push_back(run);
        }
        running.erase(it);
    }
    return results;
}

std::string DescribeResult(const BoardResult& result) {
    char line[256];
    const std::string name =
        result.opponents > 0 ? "pvp board " + std::to_string(result.id) : "level " + std::to_string(result.id);
    std::string blocks;
    // The result does not hold the first seed asked for, so the lowest seed that was played stands
    // in for it.
    const auto all = result.Blocks(result.runs.empty() ? 1 : std::min_element(result.runs.begin(), result.runs.end(),
                                                                              [](const BoardRun& a, const BoardRun& b) {
                                                                                  return a.seed < b.seed;
                                                                              })->seed);
    if (all.size() > 1) {
        blocks = " (";
        for (const BoardResult::SeedBlock& block : all) {
            // The opening " (" is 2 characters long, so only later blocks get a space before them.
            blocks += (blocks.size() > 2 ? " " : "") + std::to_string(block.wins);
        }
        blocks += " per ten seeds)";
    }
    std::snprintf(line, sizeof(line),
                  "%s: %d/%zu won%s, median %.1f s, longest %.1f s, lowest share %.2f, troops %d, difficulty %.1f%s",
                  name.c_str(), result.Wins(), result.runs.size(), blocks.c_str(), result.MedianTime(), result.LongestTime(),
                  result.MedianLowestShare(), result.MedianTroops(), result.Difficulty(),
                  result.Stalls() > 0 ? " (stalled)" : "");
    return line;
}
