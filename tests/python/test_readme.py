"""The README's Dask example, extracted as the README prints it and run as a script (with the
bank made smaller), starts its cluster of worker processes, renders and ends."""

import pathlib
import subprocess
import sys

import numpy

import dorva

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def readme_block(first_line):
    """The indented code block of the README that begins with first_line, unindented."""
    lines = README.read_text().splitlines()
    start = lines.index("    " + first_line)
    block = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block).strip() + "\n"


def test_the_dask_example_runs_as_a_script(tmp_path):
    script = readme_block("from dask.distributed import Client, LocalCluster")
    assert 'if __name__ == "__main__":' in script and script.count("range(1, 265)") == 2
    (tmp_path / "bank.py").write_text(script.replace("range(1, 265)", "range(1, 5)"))

    done = subprocess.run([sys.executable, "bank.py"], cwd=tmp_path, capture_output=True, text=True, timeout=120)

    assert done.returncode == 0, done.stderr
    for program in range(1, 5):
        saved = numpy.load(tmp_path / f"program-{program:03}.npy")
        assert saved.tobytes() == dorva.render_job({"program": program, "demo": True}).tobytes()
