#pragma once
// Base of every record that JsonDataTool stores. A stored record type has a public
// parameterless constructor that builds its new-record values, writes itself as a
// JSON object, and reads itself back from one.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class IData {
public:
    IData() = default;
    virtual ~IData() = default;

    // Keys in the record's field order.
    virtual nlohmann::ordered_json ToJson() const = 0;
    // Takes every member that is present and well typed; the others keep the values
    // the record already has (a new record's, when freshly built). Each member that
    // was missing or ill typed is named in problems.
    virtual void FromJson(const nlohmann::ordered_json& json, std::vector<std::string>& problems) = 0;
};
