#!/usr/bin/env python3
"""Tests of scripts/check-layers over small fixture trees that use the
project's own layer table."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check-layers")
TABLE = os.path.join(os.path.dirname(HERE), "cmake", "layers.txt")

# A tree that follows the table: includes and DEPS point down, tests use their
# own module, the bridge's and the bindings' tests the stand-in runtime, the
# host the export table.
CLEAN = {
    "core/CMakeLists.txt": "orrery_module(NAME core DEPS platform services)\n",
    "core/labels.h": '#pragma once\n#include "platform/clock.h"\n#include <vector>\n',
    "core/labels_test.cpp": '#include "core/labels.h"\n#include "gtest/gtest.h"\n',
    "serialize/CMakeLists.txt": "# DEPS render would be wrong here\norrery_module(NAME serialize\n  DEPS core objects)\n",
    "serialize/reader.cpp": '#include "serialize/reader.h"\n#include "objects/object.h"\n#include "local.h"\n',
    "serialize/json/CMakeLists.txt": "orrery_module(NAME serialize_json DEPS serialize LIBS orrery::rapidjson)\n",
    "serialize/json/writer.cpp": '#include "serialize/reader.h"\n',
    "gfx/CMakeLists.txt": "add_subdirectory(device)\norrery_module(NAME gfx DEPS gfx_device)\n",
    "gfx/device/CMakeLists.txt": "orrery_module(NAME gfx_device DEPS image)\n",
    "gfx/device/device.cpp": '#include "image/format.h"\n',
    "render/camera/camera.cpp": '#include "render/list.h"\n#include "gfx/device/device.h"\n',
    "scripting/CMakeLists.txt": "orrery_module(NAME scripting DEPS core TEST_LIBS orrery_scripting_runtime)\n",
    "scripting/bridge_test.cpp": '#include "scripting/runtime/stand_in.h"\n',
    "bindings/CMakeLists.txt": "add_subdirectory(display)\n",
    "bindings/display/CMakeLists.txt": "orrery_module(NAME bindings_display DEPS display scripting)\n",
    "bindings/display/entries.cpp": '#include "scripting/managed_strings.h"\n#include "components/sprite.h"\n',
    "bindings/display/entries_test.cpp": '#include "bindings/display/entries.h"\n#include "scripting/runtime/stand_in.h"\n',
    "library/startup.cpp": '#include "bindings/display/entries.h"\n',
    "host/main.cpp": '#include "host/options.h"\n#include "library/export_table.h"\n',
    "bench/bench_core.cpp": '#include "render/anything.h"\n',
    "third_party/lib/lib.h": '#include "render/anything.h"\n',
}

# Each case: files added to the clean tree, and the lines the check must print.
VIOLATIONS = [
    ("upward include", {"serialize/reader_extra.cpp": '#include "core/labels.h"\n\n#include "render/camera/camera.h"\n'},
     ['serialize/reader_extra.cpp:3: file of serialize includes "render/camera/camera.h": render is above it']),
    ("sideways include", {"physics2d/body.h": '#include "navigation/mesh.h"\n'},
     ['physics2d/body.h:1: file of physics2d includes "navigation/mesh.h": navigation is beside it']),
    ("sub-folder module includes its parent", {"gfx/device/device.h": '#include "gfx/texture.h"\n'},
     ['gfx/device/device.h:1: file of gfx/device includes "gfx/texture.h": gfx is above it']),
    ("test of a lower module", {"core/labels_threads_test.cpp": '#include "objects/object.h"\n'},
     ['core/labels_threads_test.cpp:1: test file of core includes "objects/object.h": objects is above it']),
    ("engine file of the bridge uses the runtime", {"scripting/bridge.cpp": '#include "scripting/runtime/stand_in.h"\n'},
     ['scripting/bridge.cpp:1: file of scripting includes "scripting/runtime/stand_in.h": scripting/runtime is above it']),
    ("engine module includes the stand-in runtime",
     {"render/camera/camera_view.cpp": '#include "scripting/runtime/script_runtime.h"\n'},
     ['render/camera/camera_view.cpp:1: file of render includes "scripting/runtime/script_runtime.h": '
      'scripting/runtime is above it']),
    ("binding entry points use the stand-in runtime", {"bindings/display/more.cpp": '#include "scripting/runtime/stand_in.h"\n'},
     ['bindings/display/more.cpp:1: file of bindings/display includes "scripting/runtime/stand_in.h": '
      'scripting/runtime is above it']),
    ("host beyond the export table", {"host/extra.cpp": '#include "library/startup.h"\n#include "core/labels.h"\n'},
     ['host/extra.cpp:1: file of host includes "library/startup.h"; host may include only library/export_table.h',
      'host/extra.cpp:2: file of host includes "core/labels.h"; host may include only library/export_table.h']),
    ("managed side outside the bridge", {"components/sprite.cpp": '#include "scripting/script_errors.h"\n'},
     ['components/sprite.cpp:1: file of components includes "scripting/script_errors.h", which only scripting, '
      'scripting/*, bindings/*, library may include']),
    ("a binding folder from an engine module", {"display/view.cpp": '#include "bindings/display/entries.h"\n'},
     ['display/view.cpp:1: file of display includes "bindings/display/entries.h", which only bindings/*, library']),
    ("DEPS up", {"serialize/CMakeLists.txt": "orrery_module(NAME serialize\n  DEPS core\n  render objects)\n"},
     ["serialize/CMakeLists.txt:3: serialize DEPS render: render is above it"]),
    ("DEPS sideways and TEST_LIBS up", {"text/CMakeLists.txt": "orrery_module(NAME text DEPS audio TEST_LIBS orrery_library)\n"},
     ["text/CMakeLists.txt:1: text DEPS audio: audio is beside it",
      "text/CMakeLists.txt:1: text TEST_LIBS library: library is above it"]),
    ("undeclared sub-folder module", {"render/camera/CMakeLists.txt": "orrery_module(NAME render_camera)\n"},
     ["render/camera/CMakeLists.txt:1: declares module render_camera in the folder of render, which the layer "
      "table names render (list its folder in the layer table)"]),
    ("module in a grouping folder", {"bindings/CMakeLists.txt": "orrery_module(NAME bindings)\n",
                                     "bindings/shared.cpp": "int x;\n"},
     ["bindings/CMakeLists.txt:1: declares a module in bindings/, which only groups the modules below it",
      "bindings/shared.cpp: lies in no module of the layer table"]),
    ("binding folder named for no module",
     {"cmake/layers.txt": open(TABLE, encoding="utf-8").read().replace("bindings/display ", "bindings/script1 ")},
     ["bindings/script1: a binding folder named for no engine module of the layer table",
      "bindings/display/CMakeLists.txt: lies in no module",
      'library/startup.cpp:1: file of library includes "bindings/display/entries.h", which lies in no module']),
    ("folder outside the table", {"widgets/button.cpp": '#include "core/labels.h"\n'},
     ["widgets/button.cpp: lies in no module of the layer table"]),
]


class CheckLayers(unittest.TestCase):
    def run_on(self, extra):
        root = tempfile.mkdtemp(prefix="check-layers-")
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "cmake"))
        shutil.copy(TABLE, os.path.join(root, "cmake", "layers.txt"))
        for rel, text in {**CLEAN, **extra}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as stream:
                stream.write(text)
        result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_clean_tree_passes(self):
        status, output = self.run_on({})
        self.assertEqual(status, 0, output)
        self.assertIn("follow cmake/layers.txt", output)

    def test_violations_name_file_and_line(self):
        for name, extra, expected in VIOLATIONS:
            with self.subTest(name):
                status, output = self.run_on(extra)
                self.assertEqual(status, 1, output)
                lines = [line for line in output.splitlines() if not line.startswith("check-layers:")]
                self.assertEqual(len(lines), len(expected), output)
                for want, got in zip(expected, lines):
                    self.assertTrue(got.startswith(want), f"expected {want!r}, got {got!r}")


if __name__ == "__main__":
    unittest.main()
