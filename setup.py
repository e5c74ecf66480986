"""pip's way in: the compiled part is built by the project's own CMake build
(the one that builds the program), so that pip and cmake make the same
module. Works offline: nothing but cmake, a C++ compiler, pybind11 and the
libraries the program needs."""
import os
import shutil
import subprocess
import sys

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        subprocess.run(
            ["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DPHIPSI_TESTS=OFF",
             f"-DPython3_EXECUTABLE={sys.executable}", f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"],
            check=True)
        subprocess.run(["cmake", "--build", build, "--target", "phipsiplot_python", "-j", str(os.cpu_count() or 1)],
                       check=True)
        built = os.path.join(build, "python", "phipsiplot", os.path.basename(self.get_ext_filename(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(
    packages=["phipsiplot"],
    package_dir={"": "python"},
    package_data={"phipsiplot": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("phipsiplot._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from the CMake build tree the presets use (build/).
    options={"build": {"build_base": "build-pip"}},
)
