"""A job list rendered on a Dask cluster of two worker processes, started by the test on this
machine's loopback and closed at its end, equals the single-process render byte for byte; a
task cancelled on a cluster stops its render."""

import os
import signal
import threading
import time

import distributed
import pytest

import dorva

JOBS = [{"program": p, "notes": [(0, 0.2, 40 + p, 90), (0.25, 0.2, 52 + p, 110)], "tail": 0.3} for p in (1, 2, 17, 60)]
JOBS.append({"rate": 44100, "block": 32, "demo": True, "params": {"CUTOFF": 0.2}, "tail": 0.0})


def an_instrument():
    instrument = dorva.Instrument(rate=32000, block=100)
    instrument.program = 33
    instrument.params["r50"] = -0.4
    return instrument


def test_two_worker_processes_render_the_jobs_byte_for_byte(tmp_path):
    jobs = JOBS + [{"instrument": an_instrument(), "notes": [(0, 0.4, 45, 100)]}]
    expected = [samples.tobytes() for samples in dorva.render_many(jobs)]

    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, host="127.0.0.1",
                                  dashboard_address=None, local_directory=str(tmp_path)) as cluster, \
            distributed.Client(cluster) as client:
        futures = client.map(dorva.render_job, jobs, pure=False)
        rendered = client.gather(futures)

    assert [samples.tobytes() for samples in rendered] == expected


def test_a_cancelled_task_stops_its_render_and_frees_the_worker(tmp_path):
    # One worker thread: the second task runs only once the first has let it go. The first
    # renders for some 20 s unless its cancellation stops it.
    long_job = {"rate": 8000, "notes": [(0, 6000, 48, 100)], "tail": 0}
    short_job = {"notes": [(0, 0.1, 60, 100)], "tail": 0}

    # In this process, its scheduler and worker speaking over Dask's in-process transport.
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                                  dashboard_address=None, local_directory=str(tmp_path)) as cluster, \
            distributed.Client(cluster) as client:
        running = client.submit(dorva.render_job, long_job, pure=False)
        while not any(client.processing().values()):
            time.sleep(0.01)
        time.sleep(0.2)  # under way
        running.cancel()
        short = client.submit(dorva.render_job, short_job, pure=False)
        assert short.result(timeout=8).tobytes() == dorva.render_job(short_job).tobytes()
        assert running.cancelled()


def test_ctrl_c_during_a_cluster_render_stops_it_and_the_cluster_closes(tmp_path):
    # Ctrl-C in the client's process; the worker, in this process too, closes with its cluster,
    # and its render stops rather than holding the close until it ends.
    long_job = {"rate": 8000, "notes": [(0, 6000, 48, 100)], "tail": 0}
    sent = []
    timer = threading.Timer(0.5, lambda: (sent.append(time.monotonic()), os.kill(os.getpid(), signal.SIGINT)))
    with pytest.raises(KeyboardInterrupt):
        with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                                      dashboard_address=None, local_directory=str(tmp_path)) as cluster, \
                distributed.Client(cluster) as client:
            running = client.submit(dorva.render_job, long_job, pure=False)
            timer.start()
            running.result()
    closed = time.monotonic()
    timer.join()
    assert closed - sent[0] < 8  # the render alone takes some 20 s
    assert not [t for t in threading.enumerate() if t.name.startswith("Dask-Default-Threads")]
