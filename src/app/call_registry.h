#pragma once
// The parameterless game operations a script may run with {"call": "Class.operation"}.
#include <functional>
#include <string>
#include <vector>

// Runs the named operation; false when no such operation is registered.
bool callGameOperation(const std::string& name);
bool isGameOperation(const std::string& name);
std::vector<std::string> gameOperationNames();
