#pragma once
// Reading and writing plug values as MEL words, in the scene's units: what setAttr and getAttr do, and
// what scene files are written with.

#include <string>
#include <vector>

#include "mel/command_host.h"
#include "scenecmds/scene_names.h"

namespace loom::scenecmds {

// Whether a number of this attribute is a length (stored in centimetres, shown in the scene unit) or an
// angle (stored in radians, shown in degrees by default). Point offsets (pnts, tweak) count as lengths.
bool isLinear(const dg::Attribute& attr);
bool isAngular(const dg::Attribute& attr);

// The type name setAttr -type and getAttr -type use ("double", "bool", "double3", "string", "mesh"...).
std::string attributeTypeName(const dg::Attribute& attr);

// Parses `words` for the plug (with `type` from -type, or empty) and stores the result; on failure says
// why and changes nothing.
bool writePlugWords(const NamedPlug& plug, const std::string& type, const std::vector<std::string>& words,
                    std::string& error);
// The plug's value as getAttr answers it.
bool readPlugValue(const NamedPlug& plug, mel::Value& out, std::string& error);
// The setAttr arguments that give the plug its current stored value ("-type \"string\" \"abc\"", "1 2 3"),
// or empty when nothing worth writing is stored. `finite`, when given, is cleared when a number in the value
// is not finite (it could not be read back).
std::string plugValueWords(const NamedPlug& plug, const dg::PlugData& data, bool* finite = nullptr);

}  // namespace loom::scenecmds
