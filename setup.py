"""pip install . builds the shared library through CMake (cmake and a C++17 compiler are
needed) and puts it inside the package, where the package loads it from. The version is the
CMake project's."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(HERE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Lorvex VERSION ([0-9.]+)", f.read()).group(1)


class BuildWithLibrary(build_py):
    """The Python files, and the library built by CMake beside them."""

    def run(self):
        super().run()
        build_dir = os.path.join(os.path.abspath(self.build_lib), "..", "cmake")
        cmake = os.environ.get("CMAKE", "cmake")
        subprocess.check_call([cmake, "-S", HERE, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                               "-DLORVEX_TESTS=OFF", "-DLORVEX_INSTALL=OFF"] +
                              os.environ.get("LORVEX_CMAKE_ARGS", "").split())
        subprocess.check_call([cmake, "--build", build_dir, "--target", "lorvex", "-j",
                               str(os.cpu_count() or 2)])
        if sys.platform == "win32":
            built, name = os.path.join(build_dir, "bin", "Lorvex.dll"), "Lorvex.dll"
        elif sys.platform == "darwin":
            built, name = os.path.join(build_dir, "lib", "liblorvex.0.dylib"), "liblorvex.0.dylib"
        else:
            built, name = os.path.join(build_dir, "lib", "liblorvex.so.0"), "liblorvex.so.0"
        shutil.copyfile(os.path.realpath(built), os.path.join(self.build_lib, "lorvex", name))


class BinaryDistribution(Distribution):
    """The wheel holds a machine library: it is tagged for this platform."""

    def has_ext_modules(self):
        return True


setup(version=project_version(), cmdclass={"build_py": BuildWithLibrary},
      distclass=BinaryDistribution, options={"build": {"build_base": "build/pip"},
                                             "egg_info": {"egg_base": "build/pip"}})
