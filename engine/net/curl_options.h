#pragma once
// The options every transfer of the engine gets, whatever its method.
#include <string>

#include "engine/net/http_settings.h"

namespace engine {

// `easy` is a CURL*: the protocol allow-list, TLS checks, timeouts, the body cap and redirects.
void ApplyCommonOptions(void* easy, const std::string& url, const HttpSettings& settings);

}  // namespace engine
