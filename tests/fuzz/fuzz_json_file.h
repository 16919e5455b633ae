#pragma once

// A JSON file from outside read as the program reads it: the bounded parser,
// then the data object's decoding. It either decodes or fails with an
// exception (never a crash, however deep or wide the JSON), and what decodes
// writes JSON that decodes to the same.

#include "fuzz_check.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string_view>

namespace orbilume::fuzz {

template<typename Dto>
void checkJsonFile(std::string_view file)
{
    using infrastructure::parseJsonObject;
    try {
        const auto written = Dto::fromJson(parseJsonObject(file)).toJson();
        FUZZ_CHECK(Dto::fromJson(parseJsonObject(written.dump())).toJson() == written);
    } catch (const std::exception &) {
    }
}

} // namespace orbilume::fuzz
