# The other side of the unwrap comparison, run inside Blender:
#   blender -b --factory-startup --python blender_unwrap.py -- IN.obj OUT.obj METHOD
# Imports the mesh, marks its UV island borders as seams (the same cuts as our side), unwraps every face
# with METHOD (ANGLE_BASED or CONFORMAL), and writes the result for measuring by our side. Prints one line
# "blender-METHOD IN seconds", timing the unwrap alone.
import sys
import time

import bmesh
import bpy

args = sys.argv[sys.argv.index("--") + 1:]
source, target, method = args[0], args[1], args[2]

bpy.ops.object.select_all(action="SELECT")
bpy.ops.object.delete()
bpy.ops.wm.obj_import(filepath=source)
obj = bpy.context.selected_objects[0]
bpy.context.view_layer.objects.active = obj

# A seam wherever the two faces of an edge give either end a different UV: the file's UV splits.
mesh = bmesh.new()
mesh.from_mesh(obj.data)
uvs = mesh.loops.layers.uv.active
for edge in mesh.edges:
    loops = list(edge.link_loops)
    if len(loops) != 2:
        continue
    ends = []
    for loop in loops:
        # Each face's UVs at the edge's two vertices, in the edge's own vertex order.
        here, there = loop[uvs].uv.copy(), loop.link_loop_next[uvs].uv.copy()
        ends.append((here, there) if loop.vert == edge.verts[0] else (there, here))
    edge.seam = any((a - b).length > 1e-6 for a, b in zip(ends[0], ends[1]))
mesh.to_mesh(obj.data)
mesh.free()

bpy.ops.object.mode_set(mode="EDIT")
bpy.ops.mesh.select_all(action="SELECT")

start = time.perf_counter()
bpy.ops.uv.unwrap(method=method, margin=0.0)
took = time.perf_counter() - start

bpy.ops.object.mode_set(mode="OBJECT")
bpy.ops.wm.obj_export(filepath=target, export_selected_objects=True, export_uv=True, export_normals=False,
                      export_materials=False, apply_modifiers=False)
print("blender-%s %s %.3f" % (method, source, took), flush=True)
