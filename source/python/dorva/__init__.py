"""The DORVA instrument rendered offline into numpy arrays.

An Instrument plays MIDI files, lists of notes or the demo phrase through the same processor
the plug-ins run, block by block as a host does, and returns float32 arrays of shape
(2, frames): sample for sample what dorva-render writes into a float WAV file for the same job.
render_many renders many jobs on all cores at once and render_stream gives their results one
by one as they come; on a cluster, each worker imports dorva and renders its share with
render_job (see the README's Dask example). Ctrl-C stops any render within a few milliseconds,
raising KeyboardInterrupt.

Every number an argument takes is taken as its real value, whatever its type (int, float,
numpy's scalars, a numpy array of one element), never truncated: 48000.0 is the whole number
48000, 0.7 stays 0.7; a bool is not a number.
"""

import concurrent.futures as _futures
import sys as _sys

from . import _dorva

__all__ = ["Instrument", "Parameters", "RenderStream", "programs", "parameters", "value_text", "value_from_text",
           "user_presets", "render_many", "render_stream", "render_job", "__version__"]

__version__ = _dorva.__version__

PARAMETER_COUNT = 96


def programs():
    """The 264 programs in order, each a dict: number (as Instrument.program takes it), name (as
    the face and dorva-render --list show it, the same in both languages), and the menu group it
    belongs to in English and Swedish (english_group, swedish_group)."""
    return _dorva.programs()


def parameters():
    """The 96 parameters, each a dict: index, id ("r12"), english and swedish display names,
    minimum, maximum and default plain values; unit (the one the face writes: "Hz", "%", "st"...),
    steps (how many values a stepped parameter takes over its range, else None), section and
    swedish_section (the part of the face it sits in)."""
    return _dorva.parameters()


def user_presets():
    """The names of the user's presets ($XDG_DATA_HOME/Kvarnlo/DORVA, else
    ~/.local/share/Kvarnlo/DORVA), sorted by name as the face's menu lists them."""
    return _dorva.user_presets()


def value_text(parameter, value):
    """The text a host shows for the parameter (an index, id or name) at a plain value."""
    return _dorva.value_text(parameter, value)


def value_from_text(parameter, text):
    """The plain value of a text as a host reads it for the parameter; ValueError for none."""
    return _dorva.value_from_text(parameter, text)


class Parameters(_dorva.Parameters):
    """An instrument's parameters as a mapping: a parameter is named by its index (0 to 95), its
    id ("r12") or its English or Swedish name ("CUTOFF", "FILTER"); values are plain values in
    the parameter's range (knobs 0 to 1, matrix depths -1 to 1). params.array is the 96 values as
    a numpy array (float32) in index order, and is set from 96 values."""

    def __init__(self, instrument):
        super().__init__(instrument)

    def __getitem__(self, key):
        return super().__getitem__(key)

    def __setitem__(self, key, value):
        super().__setitem__(key, value)

    def __contains__(self, key):
        return super().__contains__(key)

    def __iter__(self):
        return super().__iter__()

    def __len__(self):
        return super().__len__()

    def __array__(self, dtype=None):
        values = self.array
        return values if dtype is None else values.astype(dtype)

    def keys(self):
        """The ids r0 to r95."""
        return super().keys()

    def values(self):
        """The 96 plain values, in index order."""
        return super().values()

    def items(self):
        """(id, value) for each parameter."""
        return super().items()

    def get(self, key, default=None):
        """The value of a parameter, or default when key names none."""
        return self[key] if key in self else default

    def update(self, values):
        """Sets several parameters: from a mapping {parameter: value}, in its order, or from a
        sequence or numpy array of all 96 values in index order. Every value is checked first:
        a bad one raises and none is set."""
        super().update(values)

    def info(self, key):
        """The parameter's facts, as dorva.parameters() gives them."""
        return super().info(key)

    def __reduce__(self):
        return (Parameters, (self.instrument,))

    def __repr__(self):
        shown = ", ".join(f"{key}={value:.4g}" for key, value in list(self.items())[:4])
        return f"<dorva.Parameters of {self.instrument!r}: {shown}, ...>"


class Instrument(_dorva.Instrument):
    """One instrument at a sample rate and block size, as a plug-in instance in a host.

    Its program, parameters and state are read and written as a host does. Each render plays a
    fresh copy of the instrument restored from its state, so the same render gives the same
    samples every time; renders release the GIL, and Ctrl-C stops them.

    rate: the sample rate in hertz, 8000 to 384000; block: samples per block, 1 to 65536.
    """

    def __init__(self, rate=48000, block=512):
        super().__init__(rate, block)

    @property
    def params(self):
        """The parameters (see dorva.Parameters). Setting it sets them all at once, from a
        mapping or 96 values, as Parameters.update does."""
        return Parameters(self)

    @params.setter
    def params(self, values):
        Parameters(self).update(values)

    def load_preset(self, path_or_name):
        """Loads a preset file (a path), or one of the user's presets by its name, as the face
        loads it; the instrument is then the state the preset leaves it in."""
        super().load_preset(path_or_name)

    def save_preset(self, name, replace=False):
        """Saves the current sound as the user's preset of that name (shared with the plug-ins'
        faces) and returns its file's path; FileExistsError unless replace when one of that name
        exists."""
        return super().save_preset(name, replace=replace)

    def render(self, *, midi=None, notes=None, demo=False, tail=None, cc=None, max_length=None, automation=None,
               events=None, duration=None, frames=None):
        """Renders one of: midi, a Standard MIDI File (a path, or its bytes); notes, a list of
        (start_s, length_s, note, velocity); demo=True, the built-in phrase of five bars.

        tail: seconds rendered after the last event (0 to 140); by default until both channels
        stay below -90 dBFS for half a second. cc: {controller: parameter}, the MIDI file's (or
        the events') control changes of the controller (0 to 119) play the parameter at their
        sample. max_length: refuse a performance longer than this many seconds (six hours by
        default).

        automation: {parameter: curve}, each parameter moving over the render in plain values:
        [(seconds, value), ...] breakpoints with straight lines between them (set every 32
        samples along a ramp), a 1-D array of one value a frame, or (array, frames) of one value
        every that many frames; as dorva-render --automation plays a file of the same points.
        events: beside notes, [(seconds, "pitch_bend", -1..1), (seconds, "mod_wheel", 0..1),
        (seconds, "cc", controller, 0..127), ...]. duration (seconds) or frames: render exactly
        that many frames, whatever the notes (instead of tail).

        Returns a float32 array of shape (2, frames), left and right, the samples dorva-render
        writes into a float WAV file for the same job. MemoryError at once when the array
        cannot be had (see the README); KeyboardInterrupt on Ctrl-C.
        """
        return super().render(midi=midi, notes=notes, demo=demo, tail=tail, cc=cc, max_length=max_length,
                              automation=automation, events=events, duration=duration, frames=frames)

    def snapshot(self, *, width=None, english=False, demo=False):
        """The editor's face for the instrument as it stands, as dorva-render --snapshot paints
        it: a uint8 array (height, width, 4) of red, green, blue and alpha. width: 795 to 2120
        pixels (else the state's, 1060 by default); english: in English (else in the language of
        the state); demo: the scope showing the end of the demo phrase (else flat)."""
        return super().snapshot(width=width, english=english, demo=demo)

    def __reduce__(self):
        return (_restored, (type(self), self._pickled()))

    def __repr__(self):
        try:
            number = self.program
            name = _program_names()[number - 1]
            return f"<dorva.Instrument rate={self.rate} block={self.block} program={number} ({name.split(None, 1)[-1]})>"
        except TypeError:  # made by __new__ alone
            return "<dorva.Instrument (not set up)>"


def _restored(kind, pickled):
    instrument = kind()
    instrument._restore(pickled)
    return instrument


_names = []


def _program_names():
    if not _names:
        _names.extend(program["name"] for program in _dorva.programs())
    return _names


def render_many(jobs, workers=None, *, progress=None):
    """Renders many jobs at once on several threads, each job with an instrument of its own, and
    returns the arrays in job order. workers: 1 to 256; None, one per CPU the process may use
    (its affinity, as taskset or a cluster's scheduler sets it).

    A job is a dict: "instrument" (an Instrument to start from) or "rate" and "block"; then
    "state", "program" and "params" ({parameter: value}, or 96 values), applied in that order;
    then what Instrument.render takes: "midi", "notes" or "demo", and "tail", "cc",
    "max_length", "automation", "events", "duration", "frames". Every job is checked before any is rendered; all the results are held until
    the call returns (render_stream holds only a few).

    progress: a function called as progress(done, total) on the calling thread each time a job
    is done; an exception it raises stops the renders and comes out of render_many.
    """
    return _dorva.render_many(jobs, workers=workers, progress=progress)


class RenderStream(_dorva.RenderStream):
    """The iterator render_stream returns; close() (or leaving a with block) stops the renders
    still under way and ends it."""

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
        return False

    def close(self):
        """Stops the renders under way and joins the workers; the stream then ends."""
        super().close()

    def __repr__(self):
        return "<dorva.RenderStream>"


def render_stream(jobs, workers=None, *, ordered=True):
    """Renders jobs as render_many does, but gives each result as soon as it may: an iterator of
    the arrays in job order (ordered=True), or of (index, array) in the order the renders finish
    (ordered=False). jobs may be any iterable, a generator too: jobs are read as the workers need
    them (a bad job raises when it is reached), and no more than two results per worker are
    held at once, so a data set of any size streams to disk in the memory of a few results."""
    return RenderStream(jobs, workers=workers, ordered=ordered)


_ENDING = {"stopping", "stopped", "closing", "closing_gracefully", "closed", "failed"}


def _cluster_check():
    """When called in a Dask worker's task: a function that raises once the task is cancelled,
    or its worker closes (as it does on Ctrl-C, or when its cluster is closed)."""
    distributed = _sys.modules.get("distributed")
    if distributed is None:
        return None
    try:
        worker = distributed.get_worker()
        key = worker.get_current_task()
        tasks = worker.state.tasks
    except (AttributeError, ValueError, KeyError):
        return None
    if key is None:
        return None

    def check():
        task = tasks.get(key)
        if task is None or task.state in ("cancelled", "released", "forgotten"):
            raise _futures.CancelledError(f"the task {key} was cancelled")
        if getattr(worker.status, "name", "running") in _ENDING:
            raise _futures.CancelledError(f"the worker of the task {key} closed")

    return check


def render_job(job):
    """Renders one job, as render_many takes it, on the calling thread: what a cluster's worker
    runs. In a Dask worker, cancelling the task, or closing its worker, stops the render."""
    return _dorva.render_job(job, check=_cluster_check())


# The native module's other calls, as it gives them.
for _name in dir(_dorva):
    if not _name.startswith("_") and _name not in globals():
        globals()[_name] = getattr(_dorva, _name)
del _name
