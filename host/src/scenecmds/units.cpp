// currentUnit and about.
#include <maya/MAngle.h>
#include <maya/MDistance.h>

#include "cmd/host_command.h"
#include "core/app_state.h"
#include "core/host_info.h"
#include "scenecmds/scene_commands.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

struct LinearUnit {
  const char* name;
  const char* fullName;
  MDistance::Unit unit;
};
// Each row pairs a short name and a full name with the API unit. The query and set paths both
// search this table, and a match on either name selects that row's unit.
const LinearUnit kLinearUnits[] = {
    {"mm", "millimeter", MDistance::kMillimeters}, {"cm", "centimeter", MDistance::kCentimeters},
    {"m", "meter", MDistance::kMeters},            {"km", "kilometer", MDistance::kKilometers},
    {"in", "inch", MDistance::kInches},            {"ft", "foot", MDistance::kFeet},
    {"yd", "yard", MDistance::kYards},             {"mi", "mile", MDistance::kMiles}};

struct AngularUnit {
  const char* name;
  const char* fullName;
  MAngle::Unit unit;
};
const AngularUnit kAngularUnits[] = {{"deg", "degree", MAngle::kDegrees}, {"rad", "radian", MAngle::kRadians}};

// In query mode, -a answers the angular unit, -t answers "film", and no flag answers the linear
// unit; -f switches the answer to the full name. In edit mode, -l is checked before -a, so giving
// both sets only the linear unit.
MStatus currentUnitCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const bool full = args.isFlagSet("f");
  if (call.isQuery()) {
    if (args.isFlagSet("a")) {
      for (const AngularUnit& u : kAngularUnits)
        if (u.unit == MAngle::uiUnit()) call.setResult(mel::Value(std::string(full ? u.fullName : u.name)));
      return MS::kSuccess;
    }
    if (args.isFlagSet("t")) {
      // The time query always answers "film" and never reads a time setting.
      call.setResult(mel::Value(std::string("film")));
      return MS::kSuccess;
    }
    for (const LinearUnit& u : kLinearUnits)
      if (u.unit == MDistance::uiUnit()) call.setResult(mel::Value(std::string(full ? u.fullName : u.name)));
    return MS::kSuccess;
  }
  if (args.isFlagSet("l")) {
    const std::string wanted = args.flagArgumentString("l", 0).asChar();
    for (const LinearUnit& u : kLinearUnits) {
      // Three spellings are accepted: the short name, the full name, or the full name plus "s".
      // For example, "centimeters" matches "centimeter" + "s" and sets kCentimeters.
      if (wanted != u.name && wanted != u.fullName && wanted != std::string(u.fullName) + "s") continue;
      MDistance::setUIUnit(u.unit);
      // The answer is the short name whatever spelling was given, so "meters" answers "m".
      call.setResult(mel::Value(std::string(u.name)));
      return MS::kSuccess;
    }
    return call.error("Unknown linear unit: " + wanted);
  }
  if (args.isFlagSet("a")) {
    const std::string wanted = args.flagArgumentString("a", 0).asChar();
    for (const AngularUnit& u : kAngularUnits) {
      if (wanted != u.name && wanted != u.fullName) continue;
      // Setting the angular unit answers nothing, unlike the linear case.
      MAngle::setUIUnit(u.unit);
      return MS::kSuccess;
    }
    return call.error("Unknown angular unit: " + wanted);
  }
  // -t on its own is accepted and changes nothing.
  if (args.isFlagSet("t")) return MS::kSuccess;
  return call.error("Nothing to set: use -linear or -angle");
}

// Only the first flag set, in this order, decides the answer. With no flag, or with -v, the answer
// is the API version divided by 100 as text, e.g. 12345 gives "123".
MStatus aboutCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (args.isFlagSet("os")) call.setResult(mel::Value(std::string("linux64")));
  else if (args.isFlagSet("lnx")) call.setResult(mel::Value(1));
  else if (args.isFlagSet("win") || args.isFlagSet("mac")) call.setResult(mel::Value(0));
  else if (args.isFlagSet("api")) call.setResult(mel::Value(loom::hostApiVersion()));
  else if (args.isFlagSet("b")) call.setResult(mel::Value(loom::applicationState() == loom::ApplicationState::Batch ? 1 : 0));
  else call.setResult(mel::Value(std::to_string(loom::hostApiVersion() / 100)));
  return MS::kSuccess;
}

}  // namespace

// Declares the syntax for both commands and registers each with its handler.
void installUnitCommands(cmd::CommandRegistry& registry) {
  MSyntax unit;
  unit.enableQuery();
  unit.addFlag("l", "linear", MSyntax::kString);
  unit.addFlag("a", "angle", MSyntax::kString);
  unit.addFlag("t", "time", MSyntax::kString);
  unit.addFlag("f", "fullName");
  unit.addFlag("ua", "updateAnimation", MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "currentUnit", unit, currentUnitCommand);

  MSyntax about;
  // None of the about flags take an argument; only their presence is checked.
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"os", "operatingSystem"}, {"v", "version"}, {"api", "apiVersion"}, {"lnx", "linux"}, {"win", "windows"},
           {"mac", "macOS"}, {"b", "batch"}})
    about.addFlag(s, l);
  cmd::registerHostCommand(registry, "about", about, aboutCommand);
}

}  // namespace loom::scenecmds
