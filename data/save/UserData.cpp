/*
 * Holds the player's record and moves it to and from JSON. The update methods change memory only;
 * saving is a separate step through JsonDataTool, which calls ToJson to write and FromJson to fill
 * a freshly built record. Two tables pair JSON names with integer members, and ToJson, FromJson
 * and operator== all walk them, so the three agree on those fields. Stored numbers are
 * range-checked on the way in, sums stop at the limits of int, and the two sign stamps are judged
 * against today's date by NewDayTest.
 */
#include "data/save/UserData.h"

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <limits>

#include "data/save/JsonDataTool.h"
#include "engine/Log.h"
#include "engine/platform/WallClock.h"

namespace {

// Callers add in 64 bits and narrow here, because overflowing an int is undefined: 2147483647 + 1
// stays 2147483647 instead of turning negative.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Leaves out untouched on failure, which is what lets callers keep their defaults. A number
// written as 3.0 is a float to the JSON library and is refused.
bool ReadInt(const nlohmann::ordered_json& value, int& out) {
    // Unsigned values must be tested first, since is_number_integer is true for them too. Read as
    // signed 64-bit, 18446744073709551615 would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    return false;
}

bool ReadFloat(const nlohmann::ordered_json& value, float& out) {
    if (!value.is_number()) {
        return false;
    }
    const double number = value.get<double>();
    // Written as a negated "inside the range" so that NaN, which fails every ordered comparison,
    // is refused as well. A value such as 1e39 is beyond float, and converting it would be
    // undefined.
    if (!(number >= -std::numeric_limits<float>::max() && number <= std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// Ties a JSON name to a member of UserData. An integer field added to one of the tables below is
// written, read and compared without further code; one left out is skipped by all three.
struct IntMember {
    const char* name;
    int UserData::*member;
};

// The integer fields before playerName and after it, in stored order.
constexpr IntMember LeadingInts[] = {
    {"levelID", &UserData::levelID},
    {"playerId", &UserData::playerId},
    {"tankId", &UserData::tankId},
    {"playGameCount", &UserData::playGameCount},
    {"vibrate", &UserData::vibrate},
    {"sound", &UserData::sound},
    {"music", &UserData::music},
    {"totalGold", &UserData::totalGold},
    {"newPlayer", &UserData::newPlayer},
    {"levelCount", &UserData::levelCount},
    {"signTimestamp", &UserData::signTimestamp},
    {"signDay", &UserData::signDay},
    {"openSignTimestamp", &UserData::openSignTimestamp},
    {"headId", &UserData::headId},
};
constexpr IntMember TrailingInts[] = {
    {"pointNum", &UserData::pointNum},
    {"playerRank", &UserData::playerRank},
    {"rateState", &UserData::rateState},
    {"pvpBtnState", &UserData::pvpBtnState},
};

// The names here must match those SkinFromJson looks up, or a saved skin would not read back
// whole.
nlohmann::ordered_json SkinToJson(const SoliderData& skin) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = skin.id;
    json["type"] = skin.type;
    json["lv"] = skin.lv;
    json["propertyType"] = skin.propertyType;
    json["propertyValue"] = skin.propertyValue;
    return json;
}

// A skin entry without a sound id or type is dropped; the rest default to what the
// equipment screen gives a newly unlocked skin.
bool SkinFromJson(const nlohmann::ordered_json& json, SoliderData& skin, std::vector<std::string>& problems,
    std::size_t position) {
    const std::string where = "soliderDataList[" + std::to_string(position) + "]";
    if (!json.is_object()) {
        problems.push_back(where + " is not an object");
        return false;
    }
    // Set before reading, because a failed read leaves its field alone. An entry with only id 1001
    // and type 1 is kept with lv 1, propertyType 1 and propertyValue 1.0, and adds three problems.
    skin = SoliderData(0, 0, 1, 1, 1.0f);
    const auto id = json.find("id");
    const auto type = json.find("type");
    // The end checks come first, as an end iterator must not be dereferenced.
    if (id == json.end() || type == json.end() || !ReadInt(*id, skin.id) || !ReadInt(*type, skin.type)) {
        problems.push_back(where + " has no sound id and type");
        return false;
    }
    const auto readInt = [&](const char* name, int& out) {
        const auto found = json.find(name);
        if (found == json.end() || !ReadInt(*found, out)) {
            problems.push_back(where + "." + name);
        }
    };
    readInt("lv", skin.lv);
    readInt("propertyType", skin.propertyType);
    const auto value = json.find("propertyValue");
    if (value == json.end() || !ReadFloat(*value, skin.propertyValue)) {
        problems.push_back(where + ".propertyValue");
    }
    return true;
}

} // namespace

void UserData::UpdatePVPBtnState(int state) { pvpBtnState = state; }
void UserData::UpdateRateState(int state) { rateState = state; }
void UserData::UpdatePlayerRank(int id) { playerRank = id; }

void UserData::UpdatePointNum(int num) {
    // num may be negative, but the result stops at zero: 5 points and -8 give -3, stored as 0.
    pointNum = std::max(0, ClampToInt(static_cast<std::int64_t>(pointNum) + num));
}

// Updates the skin with this id or appends a new one, so calling it does not create a second entry
// for an id. Appending can move the vector's storage, so pointers from an earlier
// GetSoliderDataByID must not be used afterwards.
void UserData::UpdateSoliderData(int id, int type, int lv, int proType, float proValue) {
    if (SoliderData* existing = GetSoliderDataByID(id)) {
        existing->UpdateSoliderData(type, lv, proType, proValue);
        return;
    }
    soliderDataList.emplace_back(id, type, lv, proType, proValue);
}

// Returns the first match, or null when the id is not there. The pointer leads into
// soliderDataList itself, so writing through it changes the record.
SoliderData* UserData::GetSoliderDataByID(int id) {
    for (SoliderData& skin : soliderDataList) {
        if (skin.id == id) {
            return &skin;
        }
    }
    return nullptr;
}

const SoliderData* UserData::GetSoliderDataByID(int id) const {
    // The cast is sound because the other overload only searches and writes nothing, and the
    // result is handed back as a pointer to const.
    return const_cast<UserData*>(this)->GetSoliderDataByID(id);
}

bool UserData::IsExistSolider(int id) const { return GetSoliderDataByID(id) != nullptr; }

// Keeps headList free of duplicates; FromJson holds to the same rule when it loads the list.
void UserData::AddHeadIndex(int index) {
    if (!IsExistHead(index)) {
        headList.push_back(index);
    }
}

bool UserData::IsExistHead(int index) const {
    return std::find(headList.begin(), headList.end(), index) != headList.end();
}

// Kept as the save file stores it, so the name shown is the name that reads back.
void UserData::UpdatePlayerName(const std::string& name) { playerName = JsonDataTool::ValidUtf8(name); }
void UserData::UpdateHeadId(int id) { headId = id; }
void UserData::UpdateOpenSignTimestamp() { openSignTimestamp = CurrentEpochSeconds(); }
void UserData::UpdateSignTimestamp() { signTimestamp = CurrentEpochSeconds(); }
void UserData::UpdateSignDay() { signDay = ClampToInt(static_cast<std::int64_t>(signDay) + 1); }
void UserData::UpdateLevelCount() { levelCount = ClampToInt(static_cast<std::int64_t>(levelCount) + 1); }
void UserData::UpdateNewPlayer(int state) { newPlayer = state; }
// A negative gold lowers the total. Unlike UpdatePointNum there is no floor at zero, only the
// range of int.
void UserData::UpdateGold(int gold) { totalGold = ClampToInt(static_cast<std::int64_t>(totalGold) + gold); }
void UserData::UpdatePlayGameCount() { playGameCount = ClampToInt(static_cast<std::int64_t>(playGameCount) + 1); }

void UserData::UpdateLevelID() {
    levelID = std::min(MaxLevel, ClampToInt(static_cast<std::int64_t>(levelID) + 1));
}

int UserData::CampaignReward(int levelAfter) {
    // The integer division runs first, so the reward rises in steps: levels below LevelsPerScene
    // give 0 * 10 + 30 = 30, and the next LevelsPerScene levels give 1 * 10 + 30 = 40, up to
    // MaxLevel.
    return std::clamp(levelAfter, 1, MaxLevel) / LevelsPerScene * 10 + 30;
}

// Sets the level to levelAfter rather than adding one, and pays by the clamped level. Each call
// adds the reward again, so it belongs to one win.
int UserData::RecordCampaignWin(int levelAfter) {
    levelID = std::clamp(levelAfter, 1, MaxLevel);
    const int reward = CampaignReward(levelID);
    UpdateGold(reward);
    return reward;
}

void UserData::UpdatePlayerID(int playerID) { playerId = playerID; }
void UserData::UpdateTankID(int id) { tankId = id; }

// Both tests turn false once their own stamp is renewed, and true again when the local date moves
// on.
bool UserData::IsNewDay() const { return NewDayTest(openSignTimestamp); }
bool UserData::SignDayState() const { return NewDayTest(signTimestamp); }

int UserData::CurrentEpochSeconds() { return ClampToInt(static_cast<std::int64_t>(WallClock::Now())); }

// A stamp from an earlier calendar date than today's. A stamp dated after today (the
// clock was set back) is not an earlier day: the date is compared as a whole, so
// 5 May is not "earlier" than 20 March just because its day of the month is smaller.
bool UserData::NewDayTest(int t) {
    // Dates are taken in local time, not as 24-hour spans: a stamp at 23:59 is an earlier day two
    // minutes later. A stamp of 0 falls around the start of 1970 and so counts as earlier.
    const std::time_t stored = t;
    const std::time_t now = WallClock::Now();
    std::tm storedDate{};
    std::tm today{};
    if (localtime_r(&stored, &storedDate) == nullptr || localtime_r(&now, &today) == nullptr) {
        return true;
    }
    // The larger unit decides first. From 31 December to 1 January the month drops from 11 to 0,
    // yet the year already shows the stamp to be earlier.
    if (storedDate.tm_year != today.tm_year) {
        return storedDate.tm_year < today.tm_year;
    }
    if (storedDate.tm_mon != today.tm_mon) {
        return storedDate.tm_mon < today.tm_mon;
    }
    return storedDate.tm_mday < today.tm_mday;
}

// ordered_json keeps keys in the order they are inserted, so the order of these steps is the field
// order in the stored text.
nlohmann::ordered_json UserData::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const IntMember& field : LeadingInts) {
        json[field.name] = this->*field.member;
    }
    json["playerName"] = playerName;
    for (const IntMember& field : TrailingInts) {
        json[field.name] = this->*field.member;
    }
    json["headList"] = headList;
    nlohmann::ordered_json skins = nlohmann::ordered_json::array();
    for (const SoliderData& skin : soliderDataList) {
        skins.push_back(SkinToJson(skin));
    }
    json["soliderDataList"] = std::move(skins);
    return json;
}

// Members are read independently, so one bad member does not cost the others. Input that is not an
// object leaves the whole record as it was.
void UserData::FromJson(const nlohmann::ordered_json& json, std::vector<std::string>& problems) {
    if (!json.is_object()) {
        problems.push_back("the record is not an object");
        return;
    }
    const auto readInt = [&](const IntMember& field) {
        const auto found = json.find(field.name);
        if (found == json.end()) {
            problems.push_back(std::string(field.name) + " is missing");
        } else if (!ReadInt(*found, this->*field.member)) {
            problems.push_back(std::string(field.name) + " is not a 32-bit integer");
        }
    };
    for (const IntMember& field : LeadingInts) {
        readInt(field);
    }
    for (const IntMember& field : TrailingInts) {
        readInt(field);
    }
    // Every level and every reward comes from the campaign level: one outside the
    // campaign is read as its nearest end.
    if (levelID < 1 || levelID > MaxLevel) {
        const int stored = levelID;
        levelID = std::clamp(levelID, 1, MaxLevel);
        Log::Warning("the stored levelID " + std::to_string(stored) + " is outside 1 to " +
                     std::to_string(MaxLevel) + "; the record plays level " + std::to_string(levelID));
    }

    if (const auto name = json.find("playerName"); name == json.end()) {
        problems.push_back("playerName is missing");
    } else if (!name->is_string()) {
        problems.push_back("playerName is not a string");
    } else {
        // Needs no ValidUtf8 when the JSON was parsed from text, since the parser accepts only
        // valid UTF-8.
        playerName = name->get<std::string>();
    }

    if (const auto heads = json.find("headList"); heads == json.end()) {
        problems.push_back("headList is missing");
    } else if (!heads->is_array()) {
        problems.push_back("headList is not an array");
    } else {
        // Collected apart and then swapped in whole, so the old heads do not mix with the stored
        // ones. [3, "x", 3, 5] gives 3 and 5 and two problems; an empty array empties the list.
        std::vector<int> list;
        for (const auto& element : *heads) {
            int head = 0;
            if (!ReadInt(element, head)) {
                problems.push_back("headList holds an element that is not an integer");
            } else if (std::find(list.begin(), list.end(), head) != list.end()) {
                problems.push_back("headList holds " + std::to_string(head) + " twice");
            } else {
                list.push_back(head);
            }
        }
        headList = std::move(list);
    }

    if (const auto skins = json.find("soliderDataList"); skins == json.end()) {
        problems.push_back("soliderDataList is missing");
    } else if (!skins->is_array()) {
        problems.push_back("soliderDataList is not an array");
    } else {
        std::vector<SoliderData> list;
        for (std::size_t i = 0; i < skins->size(); ++i) {
            SoliderData skin;
            // i is the place in the stored array, so a problem names the right entry even after
            // earlier ones were dropped.
            if (SkinFromJson((*skins)[i], skin, problems, i)) {
                list.push_back(skin);
            }
        }
        soliderDataList = std::move(list);
    }
}

bool UserData::operator==(const UserData& other) const {
    for (const IntMember& field : LeadingInts) {
        if (this->*field.member != other.*field.member) {
            return false;
        }
    }
    for (const IntMember& field : TrailingInts) {
        if (this->*field.member != other.*field.member) {
            return false;
        }
    }
    // Lists are compared in order, so heads 1, 2 and 2, 1 make two records differ.
    return playerName == other.playerName && headList == other.headList && soliderDataList == other.soliderDataList;
}
