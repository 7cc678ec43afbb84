ardour {
	["type"]    = "dsp",
	name        = "DORVA test notes",
	category    = "Utility",
	license     = "MIT",
	description = [[Plays one note at a fixed place on the timeline while the transport rolls: the tests' MIDI source, in place of a region.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Key", min = 0, max = 127, default = 60, integer = true },
		{ ["type"] = "input", name = "Velocity", min = 1, max = 127, default = 100, integer = true },
		{ ["type"] = "input", name = "Start (s)", min = 0, max = 600, default = 0.25 },
		{ ["type"] = "input", name = "Length (s)", min = 0, max = 600, default = 1 },
	}
end

local sounding = false

function dsp_run (_, _, n_samples)
	local cnt = 1
	local function send (time, data)
		midiout[cnt] = { time = time, data = data }
		cnt = cnt + 1
	end
	for _, b in pairs (midiin) do send (b["time"], b["data"]) end

	local ctrl = CtrlPorts:array ()
	local key, velocity = math.floor (ctrl[1]), math.floor (ctrl[2])
	local rate = Session:nominal_sample_rate ()
	local on = math.floor (ctrl[3] * rate)
	local off = on + math.floor (ctrl[4] * rate)

	if not Session:transport_rolling () then
		if sounding then send (1, { 0x80, key, 0 }); sounding = false end
		return
	end
	local from = Session:transport_sample ()
	local to = from + n_samples
	if sounding and (from < on or from >= off) and not (off >= from and off < to) then
		send (1, { 0x80, key, 0 }) -- the transport moved away from the note
		sounding = false
	end
	if not sounding and on >= from and on < to then
		send (on - from + 1, { 0x90, key, velocity })
		sounding = true
	end
	if sounding and off >= from and off < to then
		send (off - from + 1, { 0x80, key, 0 })
		sounding = false
	end
end
