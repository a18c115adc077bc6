// addUVNodeMessageCmd: ties a UV proxy object to the mesh whose UVs it shows. Its syntax has no flags, and
// several vertex commands that take no flags share it.
#pragma once

#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

class addUVNodeMessageCmd : public MPxCommand {
 public:
  static void* creator();
  // A syntax without flags.
  static MSyntax newSyntax();
};
