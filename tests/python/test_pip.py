"""The package installs as Python users install it: pip, from the checkout, into a fresh
virtual environment that takes numpy from Debian (--system-site-packages; no build isolation,
since no Python registry is reached), through pyproject.toml and Debian's setuptools; the
README's one-liner then runs in it. pip wheel makes a wheel holding the whole package. The
native module is built in the build folder the tests run from (DORVA_BUILD_DIR)."""

import os
import pathlib
import re
import subprocess
import sys
import zipfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def run(command, **arguments):
    done = subprocess.run(command, capture_output=True, text=True, timeout=900, **arguments)
    assert done.returncode == 0, f"{command}:\n{done.stdout}\n{done.stderr}"
    return done.stdout


def clean_environment(**more):
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    return dict(environment, PYTHONNOUSERSITE="1", PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", **more)


def test_pip_installs_the_package_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "venv"
    run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)])
    run([str(venv / "bin/pip"), "install", "--no-build-isolation", str(SOURCE)], cwd=tmp_path,
        env=clean_environment())

    readme = (SOURCE / "README.md").read_text()
    one_liner = re.search(r"^    (python3 -c \"import dorva; .*\")$", readme, re.MULTILINE).group(1)
    away = tmp_path / "elsewhere"
    away.mkdir()
    shown = run(["bash", "-c", one_liner], cwd=away,
                env=clean_environment(PATH=f"{venv / 'bin'}:{os.environ['PATH']}"))
    assert shown.strip() == run(["bash", "-c", one_liner.replace("python3", sys.executable, 1)]).strip()

    where = run([str(venv / "bin/python3"), "-c", "import dorva; print(dorva.__file__, dorva.__version__)"], cwd=away,
                env=clean_environment()).split()
    assert where[0].startswith(str(venv)) and where[1] == run([sys.executable, "-c", "import dorva; print(dorva.__version__)"]).strip()


def test_pip_wheel_makes_a_wheel_of_the_whole_package(tmp_path):
    run(["/usr/bin/python3", "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "-w", str(tmp_path), str(SOURCE)],
        cwd=tmp_path, env=clean_environment())
    wheels = list(tmp_path.glob("dorva-*.whl"))
    assert len(wheels) == 1 and re.fullmatch(r"dorva-[0-9.]+-cp311-cp311-linux_[a-z0-9_]+\.whl", wheels[0].name)
    names = zipfile.ZipFile(wheels[0]).namelist()
    for member in ("dorva/__init__.py", "dorva/__init__.pyi", "dorva/py.typed"):
        assert member in names
    assert any(re.fullmatch(r"dorva/_dorva\.cpython-311-.*\.so", name) for name in names), names
