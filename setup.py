"""The Python package's build for pip (pyproject.toml): the package's Python from
source/python/dorva, and its native module built by CMake, target dorva_python only, in a
folder of its own below build/ (or in the configured build folder DORVA_BUILD_DIR names, as the
scripts take it), with the compiler and options of scripts/configure.sh."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(DORVA VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
# setuptools' own folders: in the build folder given, else below build/.
GIVEN = os.environ.get("DORVA_BUILD_DIR")
SCRATCH = pathlib.Path(GIVEN).resolve() / "pip" if GIVEN else ROOT / "build" / "pip"


class CMakeBuild(build_ext):
    """Builds the native module with CMake and puts it where setuptools packs it."""

    def build_extension(self, extension):
        folder = pathlib.Path(GIVEN).resolve() if GIVEN else SCRATCH / "cmake"
        if not (folder / "CMakeCache.txt").is_file():
            if not (ROOT / "third_party" / "juce" / "CMakeLists.txt").is_file():
                subprocess.run([str(ROOT / "scripts" / "fetch-juce.sh")], check=True)
            subprocess.run([str(ROOT / "scripts" / "configure.sh"), str(folder), f"-DPython3_EXECUTABLE={sys.executable}",
                            "-DDORVA_BUILD_TESTS=OFF", "-DDORVA_BUILD_BENCHMARKS=OFF"], check=True, cwd=ROOT)
        subprocess.run(["cmake", "--build", str(folder), "--target", "dorva_python", "--parallel",
                        str(len(os.sched_getaffinity(0)))], check=True)

        built = folder / "source" / "python" / "module" / "dorva"
        native = [path for path in built.glob("_dorva*.so")]
        if len(native) != 1:
            raise RuntimeError(f"the build gave {len(native)} native modules in {built}")
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(native[0], target)


SCRATCH.mkdir(parents=True, exist_ok=True)
setup(
    version=VERSION,
    packages=["dorva"],
    package_dir={"dorva": "source/python/dorva"},
    package_data={"dorva": ["py.typed", "__init__.pyi"]},
    ext_modules=[Extension("dorva._dorva", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(SCRATCH / "setuptools")}, "egg_info": {"egg_base": str(SCRATCH)}},
    zip_safe=False,
)
